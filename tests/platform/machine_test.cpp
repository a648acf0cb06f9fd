// The machine's own rules: routine addresses, scheduled events, the guest API.
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"
#include "platform/pc.h"

namespace pc::testing {
namespace {

TEST_F(MachineTest, ScheduledEventsRunAtTheFirstSafePointAtOrAfterTheirTime) {
    struct Ran {
        int id;
        std::uint64_t at;
    };
    std::vector<Ran> ran;
    // Builds a callback that records its id and the time at which it ran.
    const auto event = [&](int id) { return [&ran, this, id] { ran.push_back({id, machine.now_ns()}); }; };
    clock.set(0);
    machine.schedule(5'000, event(1));
    machine.schedule(2'500, event(2));
    machine.schedule(5'000, event(3));
    machine.schedule(7'000, event(4));
    // Each safe point moves the clock 1'000 ns and then runs what is due, so the event for 2'500
    // runs at 3'000 and the one for 7'000 has to wait.
    for (int i = 0; i < 6; ++i) machine.safe_point();  // now 6000
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].id, 2);
    EXPECT_EQ(ran[0].at, 3'000u);
    EXPECT_EQ(ran[1].id, 1);
    EXPECT_EQ(ran[2].id, 3) << "equal times run in the order they were scheduled";
    EXPECT_EQ(ran[2].at, 5'000u);
    // A blocking wait's own safe points deliver them too: its first read steps,
    // the next jumps to the retrace edge.
    machine.in8(INPUT_STATUS_PORT);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[3].at, 7'000u);
    machine.schedule(100'000, event(5));
    // This read directly follows another, so it jumps from 7'000 to the end of the retrace at
    // 500'000. The event for 100'000 runs late, at the time reached.
    machine.in8(INPUT_STATUS_PORT);
    ASSERT_EQ(ran.size(), 5u);
    EXPECT_EQ(ran[4].at, 500'000u);
}

TEST_F(MachineTest, AnEventThatCallsTheMachineDoesNotRunItselfAgain) {
    int runs = 0;
    clock.set(0);
    // The port write is itself a safe point, inside the event. The event must have left the
    // schedule before its callback runs, or it would be found due again.
    machine.schedule(1'000, [&] {
        ++runs;
        machine.out8(0x80, 0);
    });
    machine.safe_point();
    machine.safe_point();
    EXPECT_EQ(runs, 1);
}

TEST_F(MachineTest, RoutineAddressesNameRoutinesAndOthersDoNothing) {
    int calls = 0;
    std::uint16_t arg = 0;
    const FarPtr address = machine.register_routine([&](Regs& regs, std::uint16_t stack_arg) {
        ++calls;
        arg = stack_arg;
        regs.set_ax(0x1234);
    });
    EXPECT_EQ(address.segment, ROUTINE_SEGMENT);
    Regs regs;
    machine.far_call(address, regs, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(arg, 3);
    EXPECT_EQ(regs.ax(), 0x1234);
    // One past the routine, offset 0, and the right offset in another segment: none names a
    // routine, so the registers come back as they were.
    for (const FarPtr other : {FarPtr{static_cast<std::uint16_t>(address.offset + 1), ROUTINE_SEGMENT},
                               FarPtr{0, ROUTINE_SEGMENT}, FarPtr{address.offset, 0x1000}}) {
        Regs untouched;
        machine.far_call(other, untouched, 3);
        EXPECT_EQ(untouched.ax(), 0);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(MachineTest, MultiplexChainReachesTheOldHandler) {
    // A resident program hooks 2Fh, answers its own function and passes the rest on.
    const FarPtr old = machine.memory.vector(0x2F);
    machine.memory.set_vector(0x2F, machine.register_routine([&](Regs& regs, std::uint16_t) {
        if (regs.ax() == 0x5654) {
            regs.set_ax(0);
            return;
        }
        // Passes the caller's own registers on. The old vector has to be read before it is
        // replaced; read afterwards, it would name this routine and the call would never end.
        machine.far_call(old, regs);
    }));
    EXPECT_EQ(call(0x2F, 0x5654).ax(), 0);
    Regs other;
    other.set_bx(0x7777);
    other = call(0x2F, 0x1600, other);
    EXPECT_EQ(other.ax(), 0x1600) << "the default handler leaves registers unchanged";
    EXPECT_EQ(other.bx(), 0x7777);
}

// The handlers are plain functions, which can't capture, so the count is global. The other one
// adds 100, so a mix-up would show in the total.
int guest_calls = 0;
void guest_handler() { ++guest_calls; }
void other_guest_handler() { guest_calls += 100; }

TEST_F(MachineTest, GuestApiReachesTheAttachedMachine) {
    attach(&machine);
    const FarPtr a = code_address(guest_handler);
    EXPECT_EQ(code_address(guest_handler), a);
    EXPECT_NE(code_address(other_guest_handler), a);
    guest_calls = 0;
    far_call(a, 0);
    EXPECT_EQ(guest_calls, 1);

    // A handler installed through DOS runs on INT.
    Regs set;
    set.ds = a.segment;
    set.set_dx(a.offset);
    // DOS function 25h in AH sets the vector in AL, here 60h, to DS:DX.
    set.set_ax(0x2560);
    intr(0x21, set);
    Regs none;
    intr(0x60, none);
    EXPECT_EQ(guest_calls, 2);

    *real_pointer(0xB800, 2) = 'Q';
    // Each text cell is two bytes, character then attribute, so offset 2 is column 1.
    EXPECT_EQ(text_char(0, 1), 'Q');
    const std::uint64_t writes = machine.vga.video_writes();
    vga_window()[5] = 9;
    EXPECT_EQ(machine.memory.read8(GRAPHICS_MEMORY + 5), 9);
    EXPECT_GT(machine.vga.video_writes(), writes);

    out8(DAC_WRITE_INDEX_PORT, 3);
    EXPECT_EQ(in8(DAC_WRITE_INDEX_PORT), 3);
    // The machine ends with the test, so the global pointer to it must not stay behind.
    attach(nullptr);
}

// wasm has no death tests.
#if GTEST_HAS_DEATH_TEST
TEST(MachineDeath, NoAttachedMachineIsAnError) {
    attach(nullptr);
    EXPECT_DEATH(machine(), "no machine attached");
}
#endif

}  // namespace
}  // namespace pc::testing
