#include <cstring>

#include "intro/display/present.h"

namespace {

constexpr int BAND_ROWS = 12;
constexpr std::uint8_t FIRST_BAND_COLOUR = 15;

}  // namespace

void clear_back_buffer() { back_buffer.fill(0); }

void clear_view() { std::memset(back_buffer.data() + VIEW_OFFSET, 0, VIEW_BYTES); }

// Bands of 12 rows from row 16 down, colours 15, 14, …; the last band, colour
// 0, stops at the end of the buffer after four rows.
void fill_view_gradient() {
    std::uint8_t colour = FIRST_BAND_COLOUR;
    for (int row = VIEW_FIRST_ROW; row < SCREEN_HEIGHT; row += BAND_ROWS, --colour) {
        const int rows = row + BAND_ROWS <= SCREEN_HEIGHT ? BAND_ROWS : SCREEN_HEIGHT - row;
        std::memset(back_buffer.data() + row * SCREEN_WIDTH, colour,
                    static_cast<std::size_t>(rows * SCREEN_WIDTH));
    }
}
