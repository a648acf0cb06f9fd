#include "intro/scenes/title.h"

#include "intro/assets/assets.h"
#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/scenes/scene_support.h"
#include "intro/scenes/scenes.h"

std::array<ObjectInstance, 1> title_list{
    morphing(place(MODEL_POD, DRAW_ENVMAP, 0, 0, 0, 0, 768, 1024), MODEL_POD, 0, 0),
};

namespace {

constexpr std::uint16_t LETTERING_OFFSET = 87 * SCREEN_WIDTH + 64;
constexpr std::uint16_t NAME_LETTERING_OFFSET = 87 * SCREEN_WIDTH + 58;
constexpr std::uint32_t FULL_TURN = 2048;

void turn_with_now(std::uint32_t n) { title_list[0].angle_y = low16((n >> 3) & 2046); }

// Every title frame: render, then set up the next frame's pose (so each
// picture shows the object as the previous step left it), stamp, present,
// prepare the background.
template <typename Motion, typename Present>
void title_frame(Motion motion, const std::uint8_t* lettering, std::uint16_t offset, std::uint8_t rows,
                 Present present) {
    title_list[0].mode = DRAW_ENVMAP;
    render_objects(title_list.data(), 1);
    engine_settings.morph_clock = low16((now_ms() >> 2) & 255);
    motion(now_ms());
    or_blit_title(lettering, offset, rows);
    present();
    fill_view_gradient();
}

}  // namespace

void enter_title() { upload_palette(palette_title, PALETTE_ENTRIES); }

void frame_title_posterized() {
    title_frame(turn_with_now, title_lettering_1, LETTERING_OFFSET, 28, present_wipe);
}

void frame_title_reveal() {
    display_state.wipe_row = static_cast<std::int16_t>((frame_clock.part_clock_ms & 0xFFFF) >> 4);
    title_frame(turn_with_now, title_lettering_2, LETTERING_OFFSET, 25, present_wipe);
}

// One full turn by 16,384 ms of now_ms, then a slide to the right.
void frame_title_leave() {
    title_frame(
        [](std::uint32_t n) {
            const std::uint32_t u = n >> 3;
            if (u < FULL_TURN) {
                title_list[0].angle_y = low16(u & 2046);
            } else {
                title_list[0].x = low16s(u - FULL_TURN);
            }
        },
        title_lettering_3, NAME_LETTERING_OFFSET, 28, present_letterboxed);
}
