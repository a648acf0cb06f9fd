// A 5 × 7 capital font for the sheet's labels: digits, A–Z, space and a few
// signs; anything else is drawn as a space.
#pragma once
#include <string_view>

#include "tools/contact_sheet/rgb_image.h"

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;

// Draws text with its top-left corner at (x, y), clipped to the image.
void draw_label(RgbImage& image, int x, int y, std::string_view text, Rgb colour);
