/*
 * Draws the viewer's status band and help box straight into a 32-bit picture. Each area is first
 * darkened by shade and then lettered by text_at, so the picture stays visible behind the text.
 * display_key gives a string to compare between frames, built from the same status that the
 * drawing uses. Nothing is shown while the status has its display flag off, even if help is set.
 */
#include "host/screen/show_display.h"

#include <algorithm>
#include <cstring>

#include "host/screen/font_cp437.h"

namespace {

constexpr std::uint32_t TEXT = 0xFFFFFF;
constexpr std::uint32_t SHADE_MASK = 0xFCFCFC;  // each component halved twice: a quarter of the picture shows through

void shade(std::uint32_t* xrgb, int width, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            std::uint32_t& p = xrgb[y * width + x];
            // The mask clears the two low bits of each component, which the shift would otherwise
            // push into the component below: 0xFF becomes 0x3F.
            p = (p & SHADE_MASK) >> 2;
        }
    }
}

// Stops before a glyph that would cross the right edge, but does not check the height: the caller
// must keep y0 + glyph_h inside the picture.
void text_at(std::uint32_t* xrgb, int width, int x0, int y0, int glyph_h, const char* text) {
    const int step = FONT_HEIGHT / glyph_h;
    for (int i = 0; text[i] && x0 + (i + 1) * FONT_WIDTH <= width; ++i) {
        const auto& glyph = font_cp437[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < glyph_h; ++row) {
            // Halved, each row takes the two it stands for: thin strokes stay.
            std::uint8_t bits = 0;
            for (int k = 0; k < step; ++k) bits |= glyph[static_cast<std::size_t>(row * step + k)];
            for (int col = 0; col < FONT_WIDTH; ++col) {
                if (bits & (0x80 >> col)) xrgb[(y0 + row) * width + x0 + i * FONT_WIDTH + col] = TEXT;
            }
        }
    }
}

}  // namespace

std::string display_key(const ShowStatus& s) {
    if (!s.display) return {};
    // The mark at the end makes the key change when the help opens or closes, though the line
    // itself is the same.
    return display_line(s) + (s.help ? "\n?" : "");
}

void draw_show_display(std::uint32_t* xrgb, int width, int height, const ShowStatus& s) {
    if (!s.display) return;
    const int glyph_h = height >= 2 * FONT_HEIGHT * 12 ? FONT_HEIGHT : FONT_HEIGHT / 2;
    const int band = glyph_h + 4;
    const int band_y = height - band;
    shade(xrgb, width, 0, band_y, width, band);
    text_at(xrgb, width, FONT_WIDTH, band_y + 2, glyph_h, display_line(s).c_str());
    if (!s.help) return;
    std::size_t columns = 0;
    for (const std::string& line : help_lines()) columns = std::max(columns, line.size());
    const int box_w = std::min(width, static_cast<int>(columns + 2) * FONT_WIDTH);
    const int box_h = static_cast<int>(HELP_LINES) * glyph_h + 8;
    const int box_x = (width - box_w) / 2;
    // At 400 rows the band starts at 380 and the 184-row box at 192. In a low picture the box
    // starts at row 0, and its shading and lines are cut off where the band begins.
    const int box_y = std::max(0, band_y - box_h - 4);
    shade(xrgb, width, box_x, box_y, box_w, std::min(box_h, band_y - box_y));
    for (std::size_t i = 0; i < HELP_LINES; ++i) {
        const int y = box_y + 4 + static_cast<int>(i) * glyph_h;
        if (y + glyph_h > band_y) break;
        text_at(xrgb, width, box_x + FONT_WIDTH, y, glyph_h, help_lines()[i].c_str());
    }
}
