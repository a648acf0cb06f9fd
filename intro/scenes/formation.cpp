/*
 * Flies sixteen objects along key frames over a gradient, then wipes the picture away. Each frame
 * sets the morph and key clocks, interpolates the whole list, replaces some of the angles and
 * renders; from FORMATION_WIPE_MS on, nothing is moved or rendered and only the wipe row advances.
 */
#include "intro/scenes/formation.h"

#include "intro/display/present.h"
#include "intro/engine/animation.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

namespace {

constexpr std::uint16_t TINT_64 = tint_mode(0x40);
constexpr std::uint16_t TINT_128 = tint_mode(0x80);

// Positions and angles come from the key frames every frame.
constexpr ObjectInstance at_rest(int model_number, std::uint16_t mode) {
    return place(model_number, mode, 0, 0, 0, 0, 0, 0);
}
constexpr ObjectInstance flock_member(std::uint8_t phase) {
    return morphing(at_rest(MODEL_DOLPHIN, DRAW_ENVMAP), MODEL_DOLPHIN, phase, 0);
}

}  // namespace

// frame_formation addresses the wheels as 2 and 3 and the pairs as 6 to 9, so a change of order
// here must be followed there.
std::array<ObjectInstance, FORMATION_OBJECTS> formation_list{
    at_rest(MODEL_NACELLE, DRAW_ENVMAP),                                 // compound body
    morphing(at_rest(MODEL_POD, DRAW_ENVMAP), MODEL_POD, 255, 2),        // the title's body
    at_rest(MODEL_TURBINE, DRAW_ENVMAP), at_rest(MODEL_TURBINE, DRAW_ENVMAP),  // its two spinning wheels
    at_rest(MODEL_GLASS_RIGHT, TINT_64), at_rest(MODEL_GLASS_LEFT, TINT_64),   // its fins
    at_rest(MODEL_VANES, TINT_128), at_rest(MODEL_SPINDLE_STAR, DRAW_ENVMAP),  // first pair
    at_rest(MODEL_VANES, TINT_128), at_rest(MODEL_SPINDLE_STAR, DRAW_ENVMAP),  // its mirror
    flock_member(16), flock_member(32), flock_member(48), flock_member(80), flock_member(96), flock_member(112),
};

void enter_formation() { reset_part_clock(); }

void frame_formation() {
    advance_part_clock();
    const std::uint32_t t = frame_clock.part_clock_ms;
    if (part_clock_signed() >= static_cast<std::int32_t>(FORMATION_WIPE_MS)) {
        // Falls from 200 by one row every 8 ms, reaching 0 after 1,600 ms and going negative
        // beyond.
        display_state.wipe_row = low16s(200 - ((t - FORMATION_WIPE_MS) >> 3));
        present_wipe();
        fill_view_gradient();
        return;
    }
    engine_settings.morph_clock = low16(t >> 1);
    engine_settings.key_time = t + (t >> 1) - (t >> 3);  // about 1.375 t
    // Has to come before the angle writes below, which it would otherwise undo.
    interpolate_keys(formation_list.data(), FORMATION_OBJECTS, formation_keys.data());

    // The wheels and the pairs override the keys' angles; the second wheel
    // runs a quarter turn ahead of the first.
    const std::uint16_t first_wheel = low16(2 * t);
    formation_list[2].angle_z = first_wheel;
    const std::uint16_t second_wheel = low16(first_wheel + 512u);
    formation_list[3].angle_z = second_wheel;
    // At t = 1,000 the wheels are at 2,000 and 2,512, the spin is 628 and the turn 314. When the
    // 16-bit wheel angle wraps, the spin drops by 16,384 and the turn by 8,192, both whole turns
    // of 2,048, so no jump shows.
    const std::uint16_t pair_spin = static_cast<std::uint16_t>(second_wheel >> 2);
    formation_list[6].angle_z = pair_spin;
    formation_list[7].angle_z = pair_spin;
    formation_list[8].angle_x = pair_spin;
    formation_list[9].angle_x = pair_spin;
    const std::uint16_t pair_turn = static_cast<std::uint16_t>(pair_spin >> 1);
    for (std::size_t i = 6; i <= 9; ++i) formation_list[i].angle_y = pair_turn;

    render_objects(formation_list.data(), FORMATION_OBJECTS);
    present_letterboxed();
    // Lays the background for the next frame, so it must follow the present.
    fill_view_gradient();
}
