#include <cstring>

#include "intro/display/present.h"
#include "platform/pc.h"

DisplayState display_state;

namespace {

void draw_border_lines(std::uint8_t* screen) {
    std::memset(screen + BORDER_BOTTOM_ROW * SCREEN_WIDTH, BORDER_COLOUR, SCREEN_WIDTH);
    std::memset(screen + BORDER_TOP_ROW * SCREEN_WIDTH, BORDER_COLOUR, SCREEN_WIDTH);
}

}  // namespace

void present_letterboxed() {
    std::uint8_t* screen = pc::vga_window();
    std::memcpy(screen + VIEW_OFFSET, back_buffer.data() + VIEW_OFFSET, VIEW_BYTES);
    draw_border_lines(screen);
}

// The white line consumes no source row: below it each screen row shows the
// back-buffer row above it, and the view's last row is not shown.
void present_wipe() {
    std::uint8_t* screen = pc::vga_window();
    const int w = display_state.wipe_row;
    const std::uint8_t* source = back_buffer.data() + VIEW_OFFSET;
    std::uint8_t* dest = screen + VIEW_OFFSET;
    for (int i = 0; i < VIEW_ROWS; ++i, dest += SCREEN_WIDTH) {
        if (i < w) {
            std::memcpy(dest, source, SCREEN_WIDTH);
            source += SCREEN_WIDTH;
        } else if (i == w) {
            std::memset(dest, BORDER_COLOUR, SCREEN_WIDTH);
        } else {
            for (int x = 0; x < SCREEN_WIDTH; ++x) dest[x] = source[x] & WIPE_MASK;
            source += SCREEN_WIDTH;
        }
    }
    draw_border_lines(screen);
}

void set_video_mode(std::uint8_t mode) {
    pc::Regs r;
    r.set_ah(0x00);
    r.set_al(mode);
    pc::intr(0x10, r);
}
