// The events 0, 3 and 6 raised for a running program, on every port: where
// native faults are caught (x86-64 Linux) they run a real faulting
// instruction, elsewhere (wasm) they come as events with the registers of the
// safe point; either way the program's handler takes them once and an exit
// from inside it ends the program with its code.
#include "platform/native_faults.h"
#include "tests/platform/machine_fixture.h"

namespace pc::testing {
namespace {

Machine* running = nullptr;
int safe_points_passed = 0;

void program_reaches_a_safe_point() {
    running->safe_point();
    ++safe_points_passed;
}

class RaisedFaults : public MachineTest {
protected:
    RaisedFaults() {
        attach(&machine);
        running = &machine;
        safe_points_passed = 0;
    }
    ~RaisedFaults() override {
        running = nullptr;
        attach(nullptr);
    }
};

TEST_F(RaisedFaults, ReachTheProgramsHandlerOnceAndTheProgramGoesOn) {
    for (const std::uint8_t n : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{6}}) {
        int calls = 0;
        std::uint32_t eax = 0;
        std::uint16_t cs = 0;
        machine.memory.set_vector(n, machine.register_program_routine([&](Regs& regs, std::uint16_t) {
            ++calls;
            eax = regs.eax;
            cs = machine.memory.read16(FarPtr{static_cast<std::uint16_t>(regs.esp + 2), regs.ss}.linear());
            // Past the faulting instruction, as a handler that skips it does.
            const std::uint32_t ip = FarPtr{static_cast<std::uint16_t>(regs.esp), regs.ss}.linear();
            if (n != 3) machine.memory.write16(ip, static_cast<std::uint16_t>(machine.memory.read16(ip) + 1));
        }));
        safe_points_passed = 0;
        machine.raise_cpu_event(n);
        EXPECT_EQ(machine.run_program(program_reaches_a_safe_point), 0) << int{n};
        EXPECT_EQ(calls, 1) << int{n};
        EXPECT_EQ(safe_points_passed, 1) << int{n};
        EXPECT_EQ(cs, PROGRAM_CODE_SEGMENT) << int{n};
        EXPECT_EQ(eax, PC_NATIVE_FAULTS ? FAULT_SITE_EAX : machine.cpu().eax) << int{n};
    }
}

TEST_F(RaisedFaults, AnExitFromTheHandlerEndsTheProgramWithItsCode) {
    machine.memory.set_vector(0, machine.register_program_routine([this](Regs&, std::uint16_t) {
        Regs exit;
        exit.set_ax(0x4C13);
        machine.interrupt(0x21, exit);
    }));
    for (int run = 0; run < 2; ++run) {
        safe_points_passed = 0;
        machine.raise_cpu_event(0);
        EXPECT_EQ(machine.run_program(program_reaches_a_safe_point), 0x13);
        EXPECT_EQ(safe_points_passed, 0);
        EXPECT_TRUE(machine.interrupts_enabled());
        EXPECT_FALSE(machine.in_cpu_event());
    }
}

}  // namespace
}  // namespace pc::testing
