// The text mode's character generator: the 256 glyphs of code page 437,
// 8 × 16 pixels each, one byte a row with bit 7 the leftmost pixel.
#pragma once
#include <array>
#include <cstdint>

constexpr int FONT_WIDTH = 8;
constexpr int FONT_HEIGHT = 16;

extern const std::array<std::array<std::uint8_t, FONT_HEIGHT>, 256> font_cp437;
