// The off-screen picture every frame is drawn into: 320 × 200 palette
// indices, row-major. Only rows 16–183, the view, are ever shown.
#pragma once
#include <array>
#include <cstdint>

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int VIEW_FIRST_ROW = 16;
constexpr int VIEW_ROWS = 168;
constexpr int VIEW_LAST_ROW = VIEW_FIRST_ROW + VIEW_ROWS - 1;  // 183
constexpr std::uint8_t BORDER_COLOUR = 255;

using FrameBuffer = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;
alignas(64) extern FrameBuffer back_buffer;
