/*
 * Draws a turning group of five objects each frame and, up to 30,000 ms, one of three credits over
 * it. enter_credits saves the resting vertices of the name plates; show_credit restores and
 * ripples the current plate, adds its word, renders it and presents the finished picture. After
 * the last credit the group is presented alone while its centre moves on down.
 */
#include "intro/scenes/credits.h"

#include "intro/assets/assets.h"
#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/animation.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

namespace {

constexpr ObjectInstance body =
    morphing(place(MODEL_POD, DRAW_ENVMAP, 0, 150, 200, 0, 0, 1024), MODEL_POD, 255, 2);
constexpr ObjectInstance name_plate(int model_number) {
    return place(model_number, DRAW_FLAT, 0, 0, 0, 1024, 0, 0);
}

}  // namespace

std::array<ObjectInstance, 5> credits_group_list{
    body,
    body,
    place(MODEL_CUBE_SMALL, DRAW_BUMP, 0, 50, 0, 0, 0, 0),
    place(MODEL_CUBE_SMALL, DRAW_BUMP, 0, 0, 0, 0, 0, 0),
    place(MODEL_CUBE_SMALL, DRAW_BUMP, 0, -50, 0, 0, 0, 0),
};
std::array<ObjectInstance, 1> credit_list_1{name_plate(MODEL_PLATE_CODE)};
std::array<ObjectInstance, 1> credit_list_2{name_plate(MODEL_PLATE_MUSIC)};
std::array<ObjectInstance, 1> credit_list_3{name_plate(MODEL_PLATE_GRAPHICS)};

namespace {

struct Credit {
    ObjectInstance* plate;
    int model_number;
    // The offsets lie 1,200 bytes apart, so a plate's saved vertices must fit in 1,200 bytes, or
    // the next save overwrites their end.
    std::uint16_t save_offset;  // byte offset of the plate's resting vertices in vertex_save_area
    std::uint16_t word_column;  // of the word strip
    std::uint8_t word_pairs;    // the word's width in pixel pairs
    std::uint16_t word_x;       // the word's column on the screen
    std::int32_t last_ms;       // the credit is shown while the clock does not exceed this
    // Ripple phase, plate angle_y and plate x from the part clock.
    std::uint32_t phase_base, turn_base, turn_start, slide_base;
    std::int32_t slide_start;
};

constexpr std::uint16_t WORD_ROW = 18;
constexpr std::uint16_t RIPPLE_FREQUENCY = 50;

// Rows are in order of last_ms, since the first match wins. Each word is centred on column 160:
// word_x + word_pairs gives 125 + 35, 127 + 33 and 133 + 27. The third plate's turn_base lies
// before its start, so at 20,700 its angle is (18,500 >> 2) + 286 = 4,911, not 286.
const Credit credits[] = {
    {.plate = credit_list_1.data(), .model_number = MODEL_PLATE_CODE, .save_offset = 0,
     .word_column = 0, .word_pairs = 35, .word_x = 125, .last_ms = 10'000,
     .phase_base = 0, .turn_base = 0, .turn_start = 698, .slide_base = 0, .slide_start = -350},
    {.plate = credit_list_2.data(), .model_number = MODEL_PLATE_MUSIC, .save_offset = 1'200,
     .word_column = 124, .word_pairs = 33, .word_x = 127, .last_ms = 20'700,
     .phase_base = 4'096, .turn_base = 10'000, .turn_start = 798, .slide_base = 10'000, .slide_start = -250},
    {.plate = credit_list_3.data(), .model_number = MODEL_PLATE_GRAPHICS, .save_offset = 2'400,
     .word_column = 70, .word_pairs = 27, .word_x = 133, .last_ms = 30'000,
     .phase_base = 20'700, .turn_base = 2'200, .turn_start = 286, .slide_base = 20'700, .slide_start = -250},
};

void show_credit(const Credit& c, std::uint32_t t) {
    const Model& m = model(c.model_number);
    // Phase and frequency reach ripple_flag through engine_settings, as it is passed only the
    // vertices, so both are set before the call.
    engine_settings.ripple_phase = low16(2u * (t - c.phase_base));
    c.plate->angle_y = low16(((t - c.turn_base) >> 2) + c.turn_start);
    // The negative start is added modulo 2^32 and read back as signed: the first plate goes from
    // -350 at 0 ms to 625 - 350 = 275 at 10,000 ms.
    c.plate->x = low16s(((t - c.slide_base) >> 4) + static_cast<std::uint32_t>(c.slide_start));
    engine_settings.ripple_frequency = RIPPLE_FREQUENCY;
    restore_vertices(m.vertices, c.save_offset, m.vertex_count);
    ripple_flag(m.vertices, m.vertex_count);
    const std::uint8_t pairs = c.word_pairs;
    // A pair is two pixels, so the last two arguments are what remains of a screen row and of a
    // strip row after the word.
    or_blit_window(word_strip + c.word_column, static_cast<std::uint16_t>(WORD_ROW * SCREEN_WIDTH + c.word_x),
                   pairs, WORD_STRIP_ROWS, static_cast<std::uint16_t>(SCREEN_WIDTH - 2 * pairs),
                   static_cast<std::uint16_t>(WORD_STRIP_WIDTH - 2 * pairs));
    render_objects(c.plate, 1);
    present_letterboxed();
    clear_view();
}

}  // namespace

void enter_credits() {
    // The cluster scene moves this centre as far as 460 while sliding out, so it is put back here.
    engine_settings.screen_centre_x = 160;
    engine_settings.orbit_mode = 0;
    engine_settings.cull_back_faces = 0;
    upload_palette(palette_cool, PALETTE_ENTRIES);
    for (const Credit& c : credits) {
        const Model& m = model(c.model_number);
        save_vertices(m.vertices, c.save_offset, m.vertex_count);
    }
    engine_settings.env_u_offset = 0;
    frame_clock.part_clock_ms = 0;
}

void frame_credits() {
    advance_part_clock();
    const std::uint32_t t = frame_clock.part_clock_ms;

    engine_settings.morph_clock = low16(t);
    for (std::size_t i = 2; i <= 4; ++i) {
        credits_group_list[i].angle_z = low16(t);
        credits_group_list[i].angle_y = low16(t >> 1);
    }
    credits_group_list[0].angle_z = low16(0u - (t >> 2));
    // 1024 is half a turn, which keeps the two otherwise equal bodies opposite each other.
    credits_group_list[1].angle_z = low16(0u - (t >> 2) + 1024u);

    const std::int32_t s = static_cast<std::int32_t>(t >> 4);
    // Comes down from -100 to 99 in 3,200 ms; after that the last value written holds until the
    // credits are over.
    if (s < 200) engine_settings.screen_centre_y = s - 100;

    // The group alone is culled and orbits; between frames both are off.
    engine_settings.cull_back_faces = 1;
    engine_settings.orbit_mode = 1;
    render_objects(credits_group_list.data(), static_cast<int>(credits_group_list.size()));
    engine_settings.cull_back_faces = 0;
    engine_settings.orbit_mode = 0;

    const std::int32_t ts = part_clock_signed();
    for (const Credit& c : credits) {
        if (ts <= c.last_ms) {
            show_credit(c, t);
            return;
        }
    }
    // Reached only past 30,000 ms, so the subtraction cannot wrap. The group is already rendered,
    // so the new centre counts from the next frame.
    engine_settings.screen_centre_y = static_cast<std::int32_t>((t - 30'000) >> 4) + 100;
    present_letterboxed();
    clear_view();
}
