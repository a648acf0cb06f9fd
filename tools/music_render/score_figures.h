// The score's figures for a song of 4.8 s orders in 32-row bars: how the
// lead moves and is shaped, how the harmony and the bass move, how the parts
// stand against each other and how dark the top octave is between the hits.
#pragma once
#include <cstdio>
#include <string>

#include "tools/music_render/module_report.h"

namespace music_levels {

void report_score(std::FILE* out, const std::string& path, int orders, const Roles& roles);

}  // namespace music_levels
