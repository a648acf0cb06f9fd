// Scan-out: what a VGA monitor shows of the machine at one refresh, as DAC
// indices with the DAC as palette (so every frame is exact as an indexed
// image). Mode 13h is 320 × 200 straight from A000:0000; text mode 03h is
// 80 × 25 cells from B800:0000 drawn with the code page 437 font (640 × 400),
// the sixteen attribute colours going through the attribute controller's
// default mapping into the DAC, blinking characters and the blinking cursor
// at the BIOS cursor position. The window, the recorder and the screenshots
// all show this.
#pragma once
#include <cstdint>

#include "host/screen/indexed_image.h"
#include "platform/machine.h"

// The cursor's scan lines in a 16-line cell, as the BIOS sets them for 03h.
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;
// The VGA toggles the cursor every 8 refreshes and blinking characters every 16.
constexpr std::uint64_t CURSOR_BLINK_REFRESHES = 8;
constexpr std::uint64_t CHARACTER_BLINK_REFRESHES = 16;

// The DAC entries of a text cell's attribute: blinking characters are drawn
// in their background colour while the blink is off.
struct TextCellColours {
    std::uint8_t foreground;
    std::uint8_t background;
};
TextCellColours text_cell_colours(std::uint8_t attribute, bool blink_on);
// Whether the cursor, and blinking characters, are lit at this refresh.
bool cursor_lit(std::uint64_t refresh);
bool blink_lit(std::uint64_t refresh);

// What tells a front-end that the screen may look different: the writes of
// video memory and of the DAC, the mode, the cursor's place and the phase of
// the blinking in text mode.
struct ScreenStamp {
    std::uint64_t video_writes = 0;
    std::uint32_t dac_writes = 0;
    std::uint8_t mode = 0;
    std::uint64_t blink_phase = 0;
    std::uint16_t cursor = 0;
    friend bool operator==(const ScreenStamp&, const ScreenStamp&) = default;
};
ScreenStamp screen_stamp(const pc::Machine& machine, std::uint64_t refresh);

// The screen at its own size: 320 × 200 in mode 13h, 640 × 400 in text mode.
// refresh numbers the monitor's frames and drives the blinking.
void scan_out(const pc::Machine& machine, std::uint64_t refresh, IndexedImage& image);
// Always 640 × 400: graphics doubled with nearest neighbour.
void scan_out_640x400(const pc::Machine& machine, std::uint64_t refresh, IndexedImage& image);
// The graphics screen with each pixel repeated zoom × zoom times (zoom 1 or 2).
void scan_out_graphics(const pc::Machine& machine, int zoom, IndexedImage& image);

// The image as 32-bit pixels 0x00RRGGBB, width × height of them.
void expand_to_xrgb(const IndexedImage& image, std::uint32_t* out);

// Which refresh of the 70 Hz monitor a machine time falls in.
std::uint64_t refresh_at(std::uint64_t t_ns);
