// What the screen shows, written to files: an indexed 8-bit PNG of the
// 320 × 200 graphics screen whose palette is the DAC (6-bit components
// widened as (c << 2) | (c >> 4)), or the 80 × 25 text screen as UTF-8 lines.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

struct IndexedImage {
    int width = 320;
    int height = 200;
    std::array<std::uint8_t, 320 * 200> pixels{};
    std::array<std::uint8_t, 768> rgb{};  // 8-bit components
};

std::uint8_t widen_dac_component(std::uint8_t c);
IndexedImage capture_graphics(const pc::Machine& machine);
std::string capture_text(const pc::Machine& machine);  // 25 lines of 80 characters

// Writes the image; returns false (errno set) on failure.
bool write_indexed_png(const std::string& path, const IndexedImage& image);
// Saves what the screen shows at this moment to dir/frame-T.png or .txt;
// returns the path written, or an empty string on failure.
std::string save_screenshot(const pc::Machine& machine, const std::string& dir, std::uint64_t t_ms);
