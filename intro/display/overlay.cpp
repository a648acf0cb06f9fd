/*
 * ORs rectangles of palette indices into the back buffer, so a source 0 keeps the pixel beneath.
 * Nothing is clipped: the caller must keep the rectangle inside the buffer.
 */
#include "intro/display/present.h"

namespace {

constexpr int TITLE_SOURCE_WIDTH = 204;

void or_rows(const std::uint8_t* source, std::uint32_t dest_offset, int width, int rows,
             int dest_stride, int source_stride) {
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* dest = back_buffer.data() + dest_offset;
        for (int c = 0; c < width; ++c) dest[c] |= source[c];
        dest_offset += static_cast<std::uint32_t>(dest_stride);
        source += source_stride;
    }
}

}  // namespace

void or_blit_title(const std::uint8_t* source, std::uint16_t dest_offset, std::uint8_t rows) {
    or_rows(source, dest_offset, TITLE_SOURCE_WIDTH, rows, SCREEN_WIDTH, TITLE_SOURCE_WIDTH);
}

void or_blit_window(const std::uint8_t* source, std::uint16_t dest_offset, std::uint8_t width_pairs,
                    std::uint8_t rows, std::uint16_t dest_skip, std::uint16_t source_skip) {
    // The skips are what remains of a row after the copied part: 100 pairs with a dest_skip of 120
    // give 200 columns and a stride of 320.
    const int width = 2 * width_pairs;
    or_rows(source, dest_offset, width, rows, width + dest_skip, width + source_skip);
}
