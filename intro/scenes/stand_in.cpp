// NOT BUILT YET: the scenes. Until they land every row of part_table runs
// these stand-ins under the scenes' own names, so the timeline runs end to
// end: the enter routines do what the timeline needs of them (the clock
// resets) and draw nothing; the frame routines show the banded background.
#include "intro/core/timeline.h"
#include "intro/display/present.h"
#include "intro/scenes/scenes.h"

namespace {

void show_background() {
    fill_view_gradient();
    present_letterboxed();
}

}  // namespace

void enter_title() {}
void frame_title_posterized() { show_background(); }
void frame_title_reveal() { show_background(); }
void frame_title_leave() { show_background(); }
void enter_formation() { reset_part_clock(); }
void frame_formation() { show_background(); }
void enter_ripple() { reset_part_clock(); }
void frame_ripple() { show_background(); }
void enter_cluster() { reset_part_clock(); }
void frame_cluster() { show_background(); }
void enter_credits() { reset_part_clock(); }
void frame_credits() { show_background(); }
void enter_finale() { reset_part_clock(); }
void frame_finale() { show_background(); }
