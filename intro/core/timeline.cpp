#include "intro/core/timeline.h"

#include "intro/core/timer.h"
#include "intro/player/player.h"

FrameClock frame_clock;

void read_music_order() {
    frame_clock.previous_order = frame_clock.music_order;
    frame_clock.music_order = player_order();
}

std::uint32_t now_ms() { return timer_state.tick_count * 4u; }  // one 32-bit read; wraps mod 2^32

void advance_part_clock() {
    const std::uint32_t n = now_ms();
    frame_clock.part_clock_ms += n - frame_clock.last_clock_ms;  // a sum of differences: resets keep the base
    frame_clock.last_clock_ms = n;
}

void reset_part_clock() { frame_clock.part_clock_ms = 0; }

void part_noop() {}

void frame_step(const PartTable& table) {
    read_music_order();
    advance_part_clock();
    const std::uint16_t slot = frame_clock.music_order < LAST_SLOT + 1 ? frame_clock.music_order : LAST_SLOT;
    // Compared on the orders, not the slots: a change between two orders that
    // share a row still runs that row's enter routine.
    if (frame_clock.music_order != frame_clock.previous_order) {
        table[slot].enter();
    } else {
        table[slot].frame();
    }
}
