// The timer service: the PIT at about 250 Hz (one tick counted as 4 ms), a
// player poll every fourth tick, and the previous INT 08h handler kept at its
// 18.2 Hz average by handing it 4772 of every 65536 PIT periods.
#pragma once
#include <cstdint>

#include "platform/memory.h"

constexpr std::uint16_t TIMER_DIVISOR = 4772;
constexpr std::uint16_t PLAYER_POLL_TICKS = 4;
constexpr std::uint8_t TIMER_VECTOR = 0x08;
constexpr std::uint8_t CHAIN_VECTOR = 0x88;  // spare vector holding the previous handler

struct TimerState {
    std::uint32_t tick_count = 0;
    std::uint16_t poll_count = 0;
    std::uint32_t chain_accumulator = 0;  // not reset by timer_install
    pc::FarPtr previous_timer_handler{};
    bool installed = false;  // from timer_install to timer_remove
};
extern TimerState timer_state;

void timer_install();
void timer_remove();
void timer_interrupt();
