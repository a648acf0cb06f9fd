// 8253 channel 0: divisor loading through ports 43h/40h and the IRQ 0
// schedule, kept in input-clock cycles so no rounding accumulates.
#include "platform/pit.h"

#include "platform/clock.h"

namespace pc {

std::uint64_t Pit::cycles_at(std::uint64_t ns) {
    return periods_at(ns, PIT_INPUT_HZ);
}

void Pit::write_control(std::uint8_t value) {
    last_control_ = value;
    const bool channel0 = (value >> 6) == 0;
    const bool low_then_high = ((value >> 4) & 3u) == 3u;
    if (channel0 && low_then_high) {
        armed_ = true;
        expect_high_ = false;
    }
}

void Pit::write_data(std::uint8_t value, std::uint64_t now_ns) {
    if (!armed_) return;
    if (!expect_high_) {
        low_ = value;
        expect_high_ = true;
        return;
    }
    expect_high_ = false;
    const std::uint32_t count = low_ | (std::uint32_t{value} << 8);
    divisor_ = count ? count : 65536;
    next_tick_cycle_ = cycles_at(now_ns) + divisor_;
}

std::uint64_t Pit::due_ticks(std::uint64_t now_ns) const {
    const std::uint64_t cycles = cycles_at(now_ns);
    return cycles < next_tick_cycle_ ? 0 : (cycles - next_tick_cycle_) / divisor_ + 1;
}

void Pit::take_tick() { next_tick_cycle_ += divisor_; }

std::uint64_t Pit::next_tick_ns() const {
    // First nanosecond whose cycle count reaches the tick: ceil(cycle * 1e9 / hz).
    const std::uint64_t seconds = next_tick_cycle_ / PIT_INPUT_HZ;
    const std::uint64_t rest = next_tick_cycle_ % PIT_INPUT_HZ;
    return seconds * NS_PER_SECOND + (rest * NS_PER_SECOND + PIT_INPUT_HZ - 1) / PIT_INPUT_HZ;
}

}  // namespace pc
