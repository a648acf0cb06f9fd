/*
 * Reprograms PIT channel 0 and takes over INT 08h, so that each tick advances the clock count and
 * the player poll count. The handler found at install time moves to the chain vector, and an
 * accumulator of PIT periods decides on which ticks it runs.
 */
#include "intro/core/timer.h"

#include "intro/player/player.h"
#include "platform/dos_calls.h"
#include "platform/pc.h"
#include "platform/ports.h"

TimerState timer_state;

namespace {

constexpr std::uint8_t PIT_CHANNEL0_RATE_GENERATOR = 0x34;  // ch 0, lo/hi, mode 2, binary
constexpr std::uint32_t PREVIOUS_DIVISOR = 65536;

void program_pit(std::uint16_t divisor) {
    pc::out8(pc::PIT_CONTROL_PORT, PIT_CHANNEL0_RATE_GENERATOR);
    pc::io_delay();
    pc::out8(pc::PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::io_delay();
    pc::out8(pc::PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(divisor >> 8));
}

}  // namespace

void timer_install() {
    // With interrupts off, no tick can arrive between the two vector changes or between the two
    // bytes of the divisor.
    pc::disable_interrupts();
    timer_state.previous_timer_handler = dos::get_vector(TIMER_VECTOR);
    dos::set_vector(TIMER_VECTOR, pc::code_address(timer_interrupt));
    dos::set_vector(CHAIN_VECTOR, timer_state.previous_timer_handler);
    program_pit(TIMER_DIVISOR);
    pc::enable_interrupts();
    timer_state.tick_count = 0;
    timer_state.poll_count = 0;
    timer_state.installed = true;
}

void timer_remove() {
    program_pit(0);  // 0 is the full 65536 count of the BIOS rate
    dos::set_vector(TIMER_VECTOR, timer_state.previous_timer_handler);
    timer_state.installed = false;
}

void timer_interrupt() {
    ++timer_state.tick_count;
    ++timer_state.poll_count;
    // From 0, 13 ticks add up to 62036 and the 14th to 66808: the previous handler runs and 1272
    // carries over.
    timer_state.chain_accumulator += TIMER_DIVISOR;
    if (timer_state.chain_accumulator >= PREVIOUS_DIVISOR) {
        timer_state.chain_accumulator -= PREVIOUS_DIVISOR;
        pc::Regs r;
        pc::intr(CHAIN_VECTOR, r);  // the previous handler acknowledges the PIC itself
    } else {
        // A tick that is not chained must be acknowledged here, or the PIC would hold back later
        // timer interrupts.
        pc::out8(pc::PIC_COMMAND_PORT, pc::PIC_EOI);
    }
    if (timer_state.poll_count >= PLAYER_POLL_TICKS) {
        player_poll();
        timer_state.poll_count = 0;
    }
}
