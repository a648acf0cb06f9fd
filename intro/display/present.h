// Presentation: the back buffer's view copied to mode 13h video memory,
// letterboxed between two white border lines, or split by the wipe line
// with everything below it reduced to four dim levels. Also the mode switch,
// the two ways of preparing the next frame's background and the OR overlays.
#pragma once
#include <cstdint>

#include "intro/display/back_buffer.h"

constexpr std::uint8_t WIPE_MASK = 0x30;
constexpr int BORDER_TOP_ROW = VIEW_FIRST_ROW - 1;       // 15
constexpr int BORDER_BOTTOM_ROW = VIEW_LAST_ROW + 1;     // 184
constexpr int VIEW_OFFSET = VIEW_FIRST_ROW * SCREEN_WIDTH;  // 5,120
constexpr int VIEW_BYTES = VIEW_ROWS * SCREEN_WIDTH;        // 53,760

struct DisplayState {
    std::int16_t wipe_row = -1;   // view row of the wipe line; kept between calls and parts
    std::uint16_t flash_step = 0; // white-flash frames shown so far, 0–5; never reset
};
extern DisplayState display_state;

void set_video_mode(std::uint8_t mode);

void clear_back_buffer();
void clear_view();
void fill_view_gradient();

void present_letterboxed();
void present_wipe();

void or_blit_title(const std::uint8_t* source, std::uint16_t dest_offset, std::uint8_t rows);
void or_blit_window(const std::uint8_t* source, std::uint16_t dest_offset, std::uint8_t width_pairs,
                    std::uint8_t rows, std::uint16_t dest_skip, std::uint16_t source_skip);
