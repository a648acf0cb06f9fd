// What the screen shows, written to files: an indexed 8-bit PNG of the
// 320 × 200 graphics screen whose palette is the DAC (6-bit components
// widened as (c << 2) | (c >> 4)), or the 80 × 25 text screen as UTF-8 lines.
// IndexedImage also carries the 640 × 400 frames of the recorder.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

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

std::uint8_t widen_dac_component(std::uint8_t c);
IndexedImage capture_graphics(const pc::Machine& machine);
std::string capture_text(const pc::Machine& machine);  // 25 lines of 80 characters

// Writes the image; returns false (errno set) on failure. The file appears
// whole or not at all: it is written under a temporary name and renamed.
bool write_indexed_png(const std::string& path, const IndexedImage& image);
// A folder for output files: made when missing and its parent exists;
// false with the reason otherwise.
bool make_output_folder(const std::string& dir, std::string& error);
// Saves what the screen shows at this moment to dir/frame-T.png or .txt;
// returns the path written, or an empty string on failure.
std::string save_screenshot(const pc::Machine& machine, const std::string& dir, std::uint64_t t_ms);
