/*
 * Builds the table that gives every order its enter and frame routine. The rows run from 0 to
 * LAST_SLOT without a gap. After a scene's first order the enter routine is part_noop, so the part
 * clock is not reset and the scene runs on.
 */
#include "intro/core/timeline.h"
#include "intro/scenes/scenes.h"
#include "intro/scenes/score.h"

namespace {

constexpr PartTable make_part_table() {
    PartTable t{};
    auto rows = [&t](int first, int last, PartRoutine enter, PartRoutine frame) {
        for (int order = first; order <= last; ++order) {
            t[static_cast<std::size_t>(order)] = PartSlot{enter, frame};
        }
    };
    // enter_title only uploads a palette, so naming it for both orders does not disturb the scene.
    rows(0, 1, enter_title, frame_title_posterized);
    rows(2, 2, reset_part_clock, frame_title_reveal);
    rows(3, 4, part_noop, frame_title_leave);
    rows(5, 5, enter_formation, frame_formation);
    rows(6, 15, part_noop, frame_formation);
    rows(16, 16, enter_ripple, frame_ripple);
    rows(17, 23, part_noop, frame_ripple);
    rows(24, 24, enter_cluster, frame_cluster);
    rows(25, 29, part_noop, frame_cluster);
    rows(30, 30, enter_credits, frame_credits);
    rows(31, 36, part_noop, frame_credits);
    rows(FINALE_ORDER, FINALE_ORDER, enter_finale, frame_finale);
    rows(FINALE_ORDER + 1, LAST_SLOT, part_noop, frame_finale);
    return t;
}

}  // namespace

const PartTable part_table = make_part_table();
