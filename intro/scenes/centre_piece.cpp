/*
 * Plays the centre-piece scene as a table of timed stages. Each frame advances the part clock,
 * puts the centre model's saved vertices back and runs the first stage whose limit has not passed.
 * The stages share the two objects and engine_settings, and what a stage does not write stays as
 * an earlier one left it, so they depend on their order and on enter_ripple having saved the
 * vertices.
 */
#include "intro/scenes/centre_piece.h"

#include <limits>

#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/animation.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

std::array<ObjectInstance, 2> ripple_list{
    place(MODEL_LANTERN, DRAW_ENVMAP, 0, 0, -100, 0, 0, 1024),
    place(MODEL_PYRAMID, DRAW_FLAT, 0, 0, -100, 0, 0, 0),
};
std::array<ObjectInstance, 1> plate_list{
    place(MODEL_EMBLEM_PLATE, DRAW_FLAT, 0, 0, 0, 0, 0, 1024),
};

namespace {

ObjectInstance& centre_piece = ripple_list[0];
ObjectInstance& satellite = ripple_list[1];
const Model& centre_model = model(MODEL_LANTERN);
constexpr std::uint16_t CENTRE_SAVE_OFFSET = 0;
constexpr std::uint16_t RIPPLE_FREQUENCY = 50;

void draw() {
    render_objects(ripple_list.data(), 2);
    present_letterboxed();
    clear_view();
}

void both_x(std::int16_t x) { centre_piece.x = satellite.x = x; }
void both_y(std::int16_t y) { centre_piece.y = satellite.y = y; }

void tumble(std::uint32_t d) {
    satellite.angle_z = low16(d & 2046);
    centre_piece.angle_x = centre_piece.angle_y = low16((d >> 2) & 2046);
}

void ripple(std::uint32_t d) {
    engine_settings.ripple_phase = low16(d);
    engine_settings.ripple_frequency = RIPPLE_FREQUENCY;
    ripple_wave();
}

void descend(std::uint32_t t) {
    engine_settings.env_u_offset = 192;
    satellite.angle_y = 256;
    satellite.angle_z = low16(t & 2046);
    // The height climbs from -300 at t = 0 to (4,800 >> 4) - 300 = 0, and stays there until drift
    // writes it again.
    both_y(low16s((t >> 4) - 300));
    draw();
}

void light_out(std::uint32_t t) {
    const std::uint32_t d = t - 4'800;
    engine_settings.env_u_offset = low16((d >> 5) + 192);
    satellite.angle_z = low16(d & 2046);
    // 256 − ⌈d / 8⌉ with bit 0 cleared, the way a 32-bit negation gives it.
    satellite.angle_y = low16((((0u - d) >> 3) + 256) & 2046);
    draw();
}

void light_back(std::uint32_t t) {
    const std::uint32_t d = t - 8'896;
    satellite.angle_z = low16(d & 2046);
    engine_settings.env_u_offset = low16(64 - (d >> 5));
    // Takes over where light_out ends: at its d = 4,096 the angle is (256 - 512) & 2046 = 1792,
    // the value here for d = 0.
    satellite.angle_y = low16(((d >> 3) + 1792) & 2046);
    draw();
}

void tumbling(std::uint32_t t) {
    both_x(0);
    tumble(t - 11'968);
    draw();
}

// The first five steps past 19,160 ms are the flash, on the frozen picture.
void flash_then_ripple(std::uint32_t t) {
    const std::uint32_t d = t - 19'160;
    if (display_state.flash_step < FLASH_STEPS) {
        white_flash_step();
        return;
    }
    // The clock runs on during the flash, so the ripple sets in at the d reached by then, not at
    // 0.
    ripple(d);
    both_x(0);
    tumble(d);
    draw();
}

void drift(std::uint32_t t) {
    const std::uint32_t d = t - 19'160;
    // Wave and tumble keep the origin of flash_then_ripple, 19,160, so neither jumps at the change
    // of stage; only the offset e starts from 0.
    ripple(d);
    tumble(d);
    const std::int16_t e = low16s((t - 28'352) >> 5);
    both_x(e);
    both_y(e);
    draw();
}

void plate(std::uint32_t t) {
    engine_settings.cull_back_faces = 0;  // both sides of the flat plate show
    plate_list[0].y = low16s(((t - 35'552) >> 4) - 64);
    plate_list[0].angle_y = low16(((t - 35'552) >> 1) + 512);
    render_objects(plate_list.data(), 1);
    present_letterboxed();
    clear_view();
    engine_settings.cull_back_faces = 1;
}

void freeze(std::uint32_t) {}

}  // namespace

// The limits must ascend, because the first match wins. Each stage also subtracts the limit of the
// row before it as a literal (light_out takes 4,800), so a changed limit must be changed there
// too. The last limit is the largest 32-bit value, so a stage is found at any clock.
const std::array<RippleStage, RIPPLE_STAGES> ripple_stages{{
    {4'800, descend},
    {8'896, light_out},
    {11'968, light_back},
    {19'160, tumbling},
    {28'352, flash_then_ripple},
    {35'552, drift},
    {37'600, plate},
    {std::numeric_limits<std::int32_t>::max(), freeze},
}};

void enter_ripple() {
    upload_palette(palette_cool, PALETTE_ENTRIES);
    save_vertices(centre_model.vertices, CENTRE_SAVE_OFFSET, centre_model.vertex_count);
    engine_settings.env_u_offset = 0;
    frame_clock.part_clock_ms = 0;
}

void frame_ripple() {
    advance_part_clock();
    // Starting from the resting shape keeps one frame's ripple from being added to the last one's.
    restore_vertices(centre_model.vertices, CENTRE_SAVE_OFFSET, centre_model.vertex_count);
    const std::int32_t t = part_clock_signed();
    for (const RippleStage& stage : ripple_stages) {
        if (t <= stage.up_to_ms) {
            stage.run(frame_clock.part_clock_ms);
            return;
        }
    }
}
