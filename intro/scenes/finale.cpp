/*
 * Brings sixteen spinning cubes down into the view, then fades the palette and ends the show. The
 * list is built once from finale_positions, and each frame changes only the cubes' angles and the
 * shared screen centre. The palette and the horizontal centre are those the credits left.
 */
#include "intro/scenes/finale.h"

#include <utility>

#include "intro/assets/assets.h"
#include "intro/core/lifecycle.h"
#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

namespace {

ObjectInstance cube_at(int i) {
    return place(MODEL_CUBE_SMALL, DRAW_BUMP, finale_positions[i][0], finale_positions[i][1], finale_positions[i][2],
                 0, 0, 0);
}

template <std::size_t... I>
std::array<ObjectInstance, FINALE_OBJECTS> monogram(std::index_sequence<I...>) {
    return {cube_at(static_cast<int>(I))...};
}

}  // namespace

std::array<ObjectInstance, FINALE_OBJECTS> finale_list = monogram(std::make_index_sequence<FINALE_OBJECTS>{});

void enter_finale() {
    engine_settings.screen_centre_y = 0;
    engine_settings.orbit_mode = 0;
    frame_clock.part_clock_ms = 0;
}

void frame_finale() {
    // The credits leave culling off and enter_finale does not change it.
    engine_settings.cull_back_faces = 1;
    advance_part_clock();
    const std::uint32_t t = frame_clock.part_clock_ms;
    const std::int32_t s = static_cast<std::int32_t>(t >> 4);
    // Moves the centre from -80 to 99 in steps of 16 ms, then leaves it where it is.
    if (s < 180) engine_settings.screen_centre_y = s - 80;
    if (s >= static_cast<std::int32_t>(FINALE_FADE_STEP)) {
        closing_fade();
        end_show();
    }
    for (ObjectInstance& cube : finale_list) {
        cube.angle_y = low16(t >> 1);
        cube.angle_z = low16(t >> 2);
    }
    render_objects(finale_list.data(), FINALE_OBJECTS);
    present_letterboxed();
    clear_view();
}
