// The screen as palette indices and a palette: a 320 × 200 graphics frame,
// or the 640 × 400 frames of the recorder.
#pragma once
#include <array>
#include <cstdint>

constexpr int GRAPHICS_WIDTH = 320;
constexpr int GRAPHICS_HEIGHT = 200;
constexpr int SCREEN_WIDTH_MAX = 640;  // text mode, and graphics doubled
constexpr int SCREEN_HEIGHT_MAX = 400;

// Palette indices (row-major, width × height of them) and the palette.
struct IndexedImage {
    int width = GRAPHICS_WIDTH;
    int height = GRAPHICS_HEIGHT;
    std::array<std::uint8_t, SCREEN_WIDTH_MAX * SCREEN_HEIGHT_MAX> pixels{};
    std::array<std::uint8_t, 768> rgb{};  // 8-bit components
};

// A DAC component (6 bits) widened to 8 as (c << 2) | (c >> 4).
std::uint8_t widen_dac_component(std::uint8_t c);
