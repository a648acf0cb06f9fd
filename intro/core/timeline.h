// The part timeline: each main-loop step follows the player's order through
// a part table (the scenes' is part_table), running the row's enter routine
// on the step the order changes and its frame routine otherwise; and the two
// millisecond clocks the scenes read, now_ms (since the timer was installed)
// and part_clock_ms (since the scene's start).
#pragma once
#include <array>
#include <cstdint>

using PartRoutine = void (*)();
struct PartSlot {
    PartRoutine enter;
    PartRoutine frame;
};

constexpr std::uint16_t LAST_SLOT = 39;
using PartTable = std::array<PartSlot, LAST_SLOT + 1>;

struct FrameClock {
    std::uint16_t music_order = 0;
    std::uint16_t previous_order = 0;
    std::uint32_t part_clock_ms = 0;
    std::uint32_t last_clock_ms = 0;
};
extern FrameClock frame_clock;

void frame_step(const PartTable& table);
void read_music_order();
std::uint32_t now_ms();
void advance_part_clock();
void reset_part_clock();
void part_noop();
