// What leads into each section change of the show's song: silences,
// risers, crashes, fills, pickups, parts dropped, swelling rolls.
#pragma once
#include <xmp.h>

#include "tools/music_render/module_levels.h"
#include "tools/music_render/score_figures.h"

namespace music_levels {

void section_changes(ScoreFigures& f, const Render& r, const xmp_module& m, const Roles& roles);

}  // namespace music_levels
