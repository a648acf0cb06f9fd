// What the screen shows, written to files: an indexed 8-bit PNG of the
// 320 × 200 graphics screen whose palette is the DAC, or the 80 × 25 text
// screen as UTF-8 lines.
#pragma once
#include <cstdint>
#include <string>

#include "host/screen/indexed_image.h"
#include "platform/machine.h"

IndexedImage capture_graphics(const pc::Machine& machine);
std::string capture_text(const pc::Machine& machine);  // 25 lines of 80 characters

// Saves what the screen shows at this moment to dir/frame-T.png or .txt;
// returns the path written, or an empty string on failure.
std::string save_screenshot(const pc::Machine& machine, const std::string& dir, std::uint64_t t_ms);
