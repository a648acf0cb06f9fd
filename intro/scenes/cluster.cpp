#include "intro/scenes/cluster.h"

#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

namespace {

constexpr ObjectInstance small_cube = place(MODEL_CUBE_SMALL, DRAW_BUMP, 0, 0, 0, 0, 0, 0);

// Pushes a coordinate away from the centre; a zero coordinate stays.
constexpr std::int16_t pushed(std::int16_t c, std::int16_t push) {
    return c > 0 ? static_cast<std::int16_t>(c + push) : c < 0 ? static_cast<std::int16_t>(c - push) : c;
}

}  // namespace

// Stored at the centre: the first frame draws all thirteen there, and its
// last step puts the small ones on their rest positions.
std::array<ObjectInstance, CLUSTER_OBJECTS> cluster_list{
    place(MODEL_CUBE_LARGE, DRAW_BUMP, 0, 0, 0, 0, 0, 0),
    small_cube, small_cube, small_cube, small_cube, small_cube, small_cube,
    small_cube, small_cube, small_cube, small_cube, small_cube, small_cube,
};

// Odd objects at distance 70, even ones at 120, on the six half-axes.
const std::array<Position, CLUSTER_OBJECTS - 1> cluster_rest_positions{{
    {70, 0, 0}, {120, 0, 0}, {-70, 0, 0}, {-120, 0, 0},
    {0, 70, 0}, {0, 120, 0}, {0, -70, 0}, {0, -120, 0},
    {0, 0, 70}, {0, 0, 120}, {0, 0, -70}, {0, 0, -120},
}};

std::int16_t cluster_pulse(std::uint32_t t) {
    return static_cast<std::int16_t>(sine_of(static_cast<std::uint16_t>((t >> 1) & 1022)) >> 9);
}

void enter_cluster() {
    engine_settings.orbit_mode = 1;
    frame_clock.part_clock_ms = 0;
    upload_palette(palette_warm, PALETTE_ENTRIES);
}

void frame_cluster() {
    advance_part_clock();
    const std::uint32_t t = frame_clock.part_clock_ms;

    // Slides in over 6.4 s, holds until 20.8 s, slides out by 25.6 s.
    const std::int32_t slide_step = static_cast<std::int32_t>(t >> 4);
    if (slide_step <= 400) {
        engine_settings.screen_centre_x = slide_step - 240;
    } else if (slide_step <= 1300) {
        engine_settings.screen_centre_x = 160;
    } else if (slide_step <= 1600) {
        engine_settings.screen_centre_x = slide_step - 1300 + 160;
    }

    const std::uint16_t half_clock = static_cast<std::uint16_t>((t & 0xFFFF) >> 1);
    const std::uint16_t turn_x = low16(half_clock + (half_clock >> 2));
    // The 16-bit halving keeps bit 16 of the clock in bit 15; the transform ignores it.
    const std::uint16_t turn_y = static_cast<std::uint16_t>((turn_x >> 1) | (((t >> 16) & 1) << 15));
    const std::uint16_t turn_z = low16(2u * turn_y);
    for (std::size_t i = 0; i < cluster_list.size(); ++i) {
        cluster_list[i].angle_x = turn_x;
        cluster_list[i].angle_y = turn_y;
        cluster_list[i].angle_z = (i % 2 == 1) ? turn_z : low16(0u - turn_z);
    }

    const std::int16_t push = cluster_pulse(t);
    for (std::size_t i = 1; i < cluster_list.size(); ++i) {
        cluster_list[i].x = pushed(cluster_list[i].x, push);
        cluster_list[i].y = pushed(cluster_list[i].y, push);
        cluster_list[i].z = pushed(cluster_list[i].z, push);
    }

    render_objects(cluster_list.data(), CLUSTER_OBJECTS);
    present_letterboxed();
    clear_view();

    for (std::size_t i = 1; i < cluster_list.size(); ++i) {
        const Position& rest = cluster_rest_positions[i - 1];
        cluster_list[i].x = rest.x;
        cluster_list[i].y = rest.y;
        cluster_list[i].z = rest.z;
    }
}
