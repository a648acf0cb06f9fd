// 8253/8254 interval timer, channel 0 only (control port 43h, data port 40h).
// Its 1.193182 MHz input clock divided by the divisor sets the IRQ 0 rate; a
// divisor of 0 counts as 65536. Ticks are scheduled in input-clock cycles so
// that the rate is exact over any stretch of time.
#pragma once
#include <cstdint>

#include "platform/ports.h"

namespace pc {

constexpr std::uint32_t PIT_INPUT_HZ = 1'193'182;

class Pit {
public:
    // Control word 34h (and any channel 0 access mode "low then high") arms
    // the two-byte divisor load; the new rate starts when the high byte lands.
    void write_control(std::uint8_t value);
    void write_data(std::uint8_t value, std::uint64_t now_ns);
    std::uint32_t divisor() const { return divisor_; }  // 1 … 65536
    // Number of IRQ 0 periods that have ended by now and were not yet taken.
    std::uint64_t due_ticks(std::uint64_t now_ns) const;
    // Consumes one due tick.
    void take_tick();
    // Time at which the next tick falls due.
    std::uint64_t next_tick_ns() const;
    std::uint8_t last_control() const { return last_control_; }

private:
    static std::uint64_t cycles_at(std::uint64_t ns);
    std::uint32_t divisor_ = 65536;
    std::uint64_t next_tick_cycle_ = 65536;
    bool expect_high_ = false;
    bool armed_ = false;
    std::uint8_t low_ = 0;
    std::uint8_t last_control_ = 0;
};

}  // namespace pc
