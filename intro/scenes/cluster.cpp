#include "intro/scenes/cluster.h"

#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

namespace {

constexpr ObjectInstance small_cube = place(14, DRAW_BUMP, 0, 0, 0, 0, 0, 0);

// Pushes a coordinate away from the centre; a zero coordinate stays.
constexpr std::int16_t pushed(std::int16_t c, std::int16_t w) {
    return c > 0 ? static_cast<std::int16_t>(c + w) : c < 0 ? static_cast<std::int16_t>(c - w) : c;
}

}  // namespace

// Stored at the centre: the first frame draws all thirteen there, and its
// last step puts the small ones on their rest positions.
std::array<ObjectInstance, CLUSTER_OBJECTS> cluster_list{
    place(15, DRAW_BUMP, 0, 0, 0, 0, 0, 0),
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

    const std::int32_t s = static_cast<std::int32_t>(t >> 4);
    if (s <= 400) {
        engine_settings.screen_centre_x = s - 240;
    } else if (s <= 1300) {
        engine_settings.screen_centre_x = 160;
    } else if (s <= 1600) {
        engine_settings.screen_centre_x = s - 1300 + 160;
    }

    const std::uint16_t a = static_cast<std::uint16_t>((t & 0xFFFF) >> 1);
    const std::uint16_t p = low16(a + (a >> 2));
    // The 16-bit halving keeps bit 16 of the clock in bit 15; the transform ignores it.
    const std::uint16_t q = static_cast<std::uint16_t>((p >> 1) | (((t >> 16) & 1) << 15));
    const std::uint16_t r = low16(2u * q);
    for (std::size_t i = 0; i < cluster_list.size(); ++i) {
        cluster_list[i].angle_x = p;
        cluster_list[i].angle_y = q;
        cluster_list[i].angle_z = (i % 2 == 1) ? r : low16(0u - r);
    }

    const std::int16_t w = cluster_pulse(t);
    for (std::size_t i = 1; i < cluster_list.size(); ++i) {
        cluster_list[i].x = pushed(cluster_list[i].x, w);
        cluster_list[i].y = pushed(cluster_list[i].y, w);
        cluster_list[i].z = pushed(cluster_list[i].z, w);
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
