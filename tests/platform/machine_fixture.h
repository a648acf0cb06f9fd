// A booted machine on a virtual clock, and helpers to drive it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace pc::testing {

// Base is ::testing::Test, or TestWithParam<T> for a table of cases.
template <class Base>
class MachineFixture : public Base {
protected:
    MachineFixture() : machine(clock) {
        boot(machine);
        machine.set_text_sink([this](std::string_view text) { echoed += text; });
    }

    // Moves virtual time to t (at or after now) through one safe point.
    void run_until(std::uint64_t t_ns) {
        clock.set(t_ns - SAFE_POINT_STEP_NS);
        machine.safe_point();
    }
    // Puts a routine on vector n that counts its calls, with or without EOI.
    void count_on_vector(std::uint8_t n, int& calls, bool eoi) {
        machine.memory.set_vector(n, machine.register_routine([this, &calls, eoi](Regs&, std::uint16_t) {
            ++calls;
            if (eoi) machine.out8(PIC_COMMAND_PORT, PIC_EOI);
        }));
    }
    Regs call(std::uint8_t n, std::uint16_t ax, Regs regs = {}) {
        regs.set_ax(ax);
        machine.interrupt(n, regs);
        return regs;
    }
    std::uint8_t text_char(unsigned row, unsigned column) const {
        return machine.memory.read8(TEXT_MEMORY + 2 * (row * 80 + column));
    }
    std::uint8_t text_attribute(unsigned row, unsigned column) const {
        return machine.memory.read8(TEXT_MEMORY + 2 * (row * 80 + column) + 1);
    }
    void print(const char* dollar_string) {
        Regs regs;
        regs.native_in = dollar_string;
        call(0x21, 0x0900, regs);
    }

    VirtualClock clock;
    Machine machine;
    std::string echoed;
};

using MachineTest = MachineFixture<::testing::Test>;

}  // namespace pc::testing
