// Device tests: interrupt controller, interval timer, DAC, CRTC and the clocks.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "platform/pic.h"

namespace pc::testing {
namespace {

// Bit n of raised_mask raises IRQ n, and the lower number has the higher priority. With 0b11
// raised and 0 acknowledged, the keyboard's request still waits, but next_deliverable gives -1
// because the timer in service holds it back.
TEST(Pic, InServiceHoldsItselfAndLowerPriorities) {
    struct Case {
        std::uint8_t raised_mask;
        std::uint8_t acknowledged;  // 0xFF: none
        int expected;
    };
    const Case cases[] = {
        {0b11, 0xFF, 0},  // timer wins over keyboard
        {0b10, 0xFF, 1},
        {0b11, 0, -1},    // timer in service holds both
        {0b10, 1, -1},    // keyboard in service holds itself
    };
    for (const Case& c : cases) {
        Pic pic;
        for (std::uint8_t irq = 0; irq < 2; ++irq)
            if (c.raised_mask >> irq & 1) pic.raise(irq);
        if (c.acknowledged != 0xFF) pic.acknowledge(c.acknowledged);
        EXPECT_EQ(pic.next_deliverable(), c.expected) << int(c.raised_mask) << " " << int(c.acknowledged);
    }
}

// The requests come in the order 1, 0 because the timer may interrupt the keyboard's handler but
// not the reverse. An EOI names no level: the first ends IRQ 0, the second IRQ 1.
TEST(Pic, NonSpecificEoiEndsTheHighestPriorityInService) {
    Pic pic;
    pic.raise(1);
    pic.acknowledge(1);
    pic.raise(0);
    pic.acknowledge(0);  // nested: timer inside keyboard
    pic.write_command(PIC_EOI);
    EXPECT_FALSE(pic.in_service(0));
    EXPECT_TRUE(pic.in_service(1));
    pic.write_command(PIC_EOI);
    EXPECT_EQ(pic.in_service_mask(), 0);
    EXPECT_EQ(pic.eoi_count(), 2u);
}

using PicDelivery = MachineTest;

// Time moves in 1 ms steps, far finer than the 54.9 ms tick. In the first round the one delivered
// tick stays in service, so later ticks pile up in the PIT.
TEST_F(PicDelivery, TimerHandlerWithoutEoiGetsNoSecondTick) {
    for (const bool eoi : {false, true}) {
        int calls = 0;
        count_on_vector(0x08, calls, eoi);
        const std::uint64_t start = machine.now_ns();
        const std::uint64_t pending = machine.pit.due_ticks(start);  // from the previous round
        for (std::uint64_t t = start + 1'000'000; t <= start + NS_PER_SECOND; t += 1'000'000) run_until(t);
        if (eoi) {
            // At least 18, not exactly: ticks left over from the first round are delivered here as
            // well.
            EXPECT_GE(calls, 18) << "handler that acknowledges";
        } else {
            EXPECT_EQ(calls, 1) << "handler that never acknowledges";
            EXPECT_TRUE(machine.pic.in_service(IRQ_TIMER));
            EXPECT_GT(machine.pit.due_ticks(machine.now_ns()), pending);
            // Ends the tick left in service, or the next round's handler would get no calls.
            machine.out8(PIC_COMMAND_PORT, PIC_EOI);
        }
    }
}

TEST_F(PicDelivery, DisabledInterruptsDeferTicksUntilEnabled) {
    int calls = 0;
    count_on_vector(0x08, calls, true);
    machine.disable_interrupts();
    run_until(NS_PER_SECOND);
    EXPECT_EQ(calls, 0);
    // Enabling delivers the backlog before it returns, each EOI letting the next tick in. 18 ticks
    // take 0.989 s, and the 19th is due only at 1.044 s.
    machine.enable_interrupts();
    EXPECT_EQ(calls, 18);  // 18.2 Hz: every tick that fell due in the second
}

TEST_F(PicDelivery, SoftwareInterruptRunsWithInterruptsOffAndRestoresThem) {
    // Starts true so that a routine that never ran would fail the check below.
    bool seen_enabled = true;
    machine.memory.set_vector(0x60, machine.register_routine([&](Regs&, std::uint16_t) {
        seen_enabled = machine.interrupts_enabled();
    }));
    call(0x60, 0);
    EXPECT_FALSE(seen_enabled);
    EXPECT_TRUE(machine.interrupts_enabled());
}

// PIT: count INT 08h calls over one virtual second after programming a divisor.
struct RateCase {
    // The bytes as sent to the channel: the divisor is high * 256 + low, except that 0 counts as
    // 65536. For 0xA4, 0x12 this gives 0x12A4 = 4772.
    std::uint8_t low, high;
    std::uint32_t divisor;
    double approx_hz;
};

class PitRate : public MachineFixture<::testing::TestWithParam<RateCase>> {};

TEST_P(PitRate, TickCountFollowsTheDivisorExactly) {
    const RateCase& c = GetParam();
    int calls = 0;
    count_on_vector(0x08, calls, true);
    machine.out8(PIT_CONTROL_PORT, 0x34);
    machine.out8(PIT_CHANNEL0_PORT, c.low);
    machine.out8(PIT_CHANNEL0_PORT, c.high);
    EXPECT_EQ(machine.pit.divisor(), c.divisor);
    const std::uint64_t start = machine.now_ns();  // the rate starts with the high byte
    const std::uint64_t end = start + NS_PER_SECOND;
    for (std::uint64_t t = start + 1'000'000; t <= end; t += 1'000'000) run_until(t);
    // Ticks fall on every divisor-th input cycle after the load.
    const auto cycles = [](std::uint64_t ns) {
        // The product is 128 bits wide because ns times 1193182 passes 64 bits after about 4.3
        // hours of virtual time. The division rounds down, so only whole input cycles count.
        return static_cast<std::uint64_t>(static_cast<unsigned __int128>(ns) * PIT_INPUT_HZ / NS_PER_SECOND);
    };
    // Measured to now_ns() rather than end, as the handler's EOI write moves the clock too. One
    // second holds 1193182 cycles, so divisor 11932 gives 99 ticks, which the tolerance of 1.0
    // below just admits.
    const std::uint64_t expected = (cycles(machine.now_ns()) - cycles(start)) / c.divisor;
    EXPECT_EQ(static_cast<std::uint64_t>(calls), expected);
    EXPECT_NEAR(calls, c.approx_hz, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Divisors, PitRate,
                         ::testing::Values(RateCase{0xA4, 0x12, 4772, 250.04},
                                           RateCase{0x00, 0x00, 65536, 18.2},
                                           RateCase{0x9C, 0x2E, 11932, 100.0}));

TEST(Pit, NextTickTimeIsTheFirstNanosecondTheTickIsDue) {
    Pit pit;
    pit.write_control(0x34);
    pit.write_data(0xA4, 0);
    pit.write_data(0x12, 0);
    for (int i = 0; i < 300; ++i) {
        // Tick k is due after k * 4772 input cycles, rounded up to a whole nanosecond: the first
        // at 3'999'390. Checking 300 in a row would show a rounding error that adds up.
        const std::uint64_t t = pit.next_tick_ns();
        ASSERT_EQ(pit.due_ticks(t - 1), 0u) << i;
        ASSERT_EQ(pit.due_ticks(t), 1u) << i;
        pit.take_tick();
    }
}

TEST_F(MachineTest, DacIndexAdvancesAfterEveryThirdByteAndWraps) {
    machine.out8(DAC_WRITE_INDEX_PORT, 254);
    // Ten bytes fill entries 254, 255 and 0 and then only the first component of entry 1, so the
    // write index stays at 1.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 0xFF, 6, 7, 8, 9, 10};
    for (std::uint8_t b : bytes) machine.out8(DAC_DATA_PORT, b);
    const DacTable& dac = machine.vga.dac();
    EXPECT_EQ(dac[3 * 254 + 2], 3);
    EXPECT_EQ(dac[3 * 255 + 1], 0x3F) << "six-bit components";
    EXPECT_EQ(dac[0], 7) << "index wraps from 255 to 0";
    EXPECT_EQ(dac[3 * 1], 10);
    EXPECT_EQ(machine.vga.dac_write_index(), 1);

    machine.out8(DAC_READ_INDEX_PORT, 255);
    const std::uint8_t expected_read[] = {4, 0x3F, 6, 7, 8, 9};
    for (std::uint8_t e : expected_read) EXPECT_EQ(machine.in8(DAC_DATA_PORT), e);
}

TEST_F(MachineTest, CrtcMaxScanLineFollowsTheModeAndWrites) {
    machine.out8(CRTC_INDEX_PORT, CRTC_MAX_SCAN_LINE);
    EXPECT_EQ(machine.in8(CRTC_DATA_PORT), 0x4F);
    call(0x10, 0x0013);
    EXPECT_EQ(machine.in8(CRTC_DATA_PORT), 0x41);
    machine.out8(CRTC_DATA_PORT, 0x4F);
    EXPECT_EQ(machine.vga.max_scan_line(), 0x4F);
}

TEST_F(MachineTest, UnknownPortsReadOpenBus) {
    EXPECT_EQ(machine.in8(0x2F8), 0xFF);
    machine.out8(0x2F8, 0x12);  // ignored
    machine.out8(0x80, 0x00);   // io delay
    EXPECT_EQ(machine.in8(0x2F8), 0xFF);
}

// Virtual clock rules.
TEST(VirtualClockRules, HeartbeatGoesToTheNextFrameBoundaryStrictlyAfterNow) {
    struct Case {
        std::uint32_t fps;
        std::uint64_t now, expected;
    };
    // Boundary k lies at k * 1e9 / fps rounded down, not at a sum of rounded periods: 60 times
    // 16'666'666 would give 999'999'960, short of the full second. A time exactly on a boundary
    // moves on to the next.
    const Case cases[] = {
        {70, 0, 14'285'714},          {70, 14'285'713, 14'285'714}, {70, 14'285'714, 28'571'428},
        {60, 5, 16'666'666},          {60, 999'999'999, 1'000'000'000},
        {25, 3'600'000'000'000, 3'600'040'000'000},
    };
    for (const Case& c : cases) {
        VirtualClock clock(c.fps);
        clock.set(c.now);
        clock.on_heartbeat();
        EXPECT_EQ(clock.now_ns(), c.expected) << c.fps << " fps at " << c.now;
    }
}

TEST(VirtualClockRules, RetraceIsTheFirstHalfMillisecondOfEachRefresh) {
    struct Case {
        std::uint64_t t;
        bool in_retrace;
        std::uint64_t next_edge;
    };
    // The retrace includes its start and excludes its end, and the next edge is strictly later
    // than t: at 500'000 the retrace is over and the next edge is the start of refresh 1.
    const Case cases[] = {
        {0, true, 500'000},
        {499'999, true, 500'000},
        {500'000, false, 14'285'714},
        {14'285'713, false, 14'285'714},
        {14'285'714, true, 14'785'714},
        {NS_PER_SECOND, true, NS_PER_SECOND + 500'000},  // refresh 70 starts on the second
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_vertical_retrace(c.t), c.in_retrace) << c.t;
        EXPECT_EQ(next_retrace_edge(c.t), c.next_edge) << c.t;
    }
}

// Polls like a program's wait loop and counts the reads, including the one that sees the bit
// change. It ends only because the reads themselves move the clock.
int reads_while(Machine& machine, bool retrace_bit) {
    int reads = 0;
    do ++reads;
    while (((machine.in8(INPUT_STATUS_PORT) & STATUS_VERTICAL_RETRACE) != 0) == retrace_bit);
    return reads;
}

TEST_F(MachineTest, RetraceWaitsEndAfterOneOrTwoReads) {
    clock.set(3'000'000);  // mid-refresh
    // The first status read moves one step of 1'000 ns; one that directly follows another jumps to
    // the next retrace edge.
    EXPECT_EQ(reads_while(machine, true), 1) << "wait for end from outside, at once";
    EXPECT_EQ(machine.now_ns(), 3'001'000u);
    EXPECT_EQ(reads_while(machine, false), 1) << "wait for start, polling on";
    EXPECT_EQ(machine.now_ns(), 14'285'714u);
    EXPECT_EQ(reads_while(machine, true), 1) << "wait for end from inside the retrace";
    EXPECT_EQ(machine.now_ns(), 14'785'714u);
    // The retrace is already over, so the first read jumps to the next start at 28'571'428, where
    // the bit is set, and the second to its end.
    EXPECT_EQ(reads_while(machine, true), 2) << "a second wait for end, polling on";
    EXPECT_EQ(machine.now_ns(), 29'071'428u);
    machine.out8(0x80, 0);  // any other safe point ends the poll
    clock.set(3'000'000);
    EXPECT_EQ(reads_while(machine, false), 2) << "wait for start: one step, then the edge";
    EXPECT_EQ(machine.now_ns(), 14'285'714u);
}

TEST_F(MachineTest, StatusPortReportsRetraceInBitsThreeAndZero) {
    clock.set(14'000'000);
    EXPECT_EQ(machine.in8(INPUT_STATUS_PORT), 0x00);  // 14.001 ms: before the retrace
    EXPECT_EQ(machine.in8(INPUT_STATUS_PORT), 0x09);  // polling: at its start
    EXPECT_EQ(machine.in8(INPUT_STATUS_PORT), 0x00);  // and at its end
}

TEST_F(MachineTest, HeartbeatHookRunsBeforeTheClockMoves) {
    // Starts at 1 so that a hook that never runs can't pass for one that saw time 0.
    std::uint64_t seen = 1;
    machine.set_heartbeat_hook([&] { seen = machine.now_ns(); });
    clock.set(0);
    machine.keyboard.receive(SCAN_ESCAPE);
    EXPECT_EQ(machine.in8(KEYBOARD_DATA_PORT), SCAN_ESCAPE) << "a code due now is latched by this read";
    EXPECT_EQ(seen, 0u);
    // The frame boundary, plus the microsecond of the BIOS handler's EOI.
    EXPECT_EQ(machine.now_ns(), 14'285'714u + SAFE_POINT_STEP_NS);
}

}  // namespace
}  // namespace pc::testing
