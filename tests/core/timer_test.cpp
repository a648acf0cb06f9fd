/*
 * Exercises the timer service on a simulated PC: its programming of the timer chip, its sharing of
 * ticks with the previous handler, and its polling of the player. The fixture's counting handler
 * has to be in vector 8 before timer_install, which takes whatever it finds there as the previous
 * handler. Tests of exact counts call timer_interrupt themselves with interrupts off; the others
 * read port 60h in a loop to let virtual time pass, so that the machine delivers the ticks.
 */
#include <gtest/gtest.h>

#include "intro/core/timer.h"
#include "intro/player/player.h"
#include "platform/pc.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

namespace {

// A machine with a counting stand-in for the BIOS timer handler and a player
// block whose control entry counts polls.
struct TimerFixture : ::testing::Test {
    GuestMachine g;
    int previous_handler_calls = 0;
    std::vector<std::uint32_t> poll_ticks;
    pc::FarPtr bios_handler{};
    pc::FarPtr counting_handler{};

    void SetUp() override {
        reset_intro_state();
        pc::Machine& m = g.machine;
        bios_handler = m.memory.vector(0x08);
        counting_handler = m.register_routine([this, &m](pc::Regs&, std::uint16_t) {
            ++previous_handler_calls;
            // Sends the end of interrupt, as a BIOS timer handler does; the acknowledgement test
            // counts on it for the ticks passed on.
            m.out8(0x20, 0x20);
        });
        m.memory.set_vector(0x08, counting_handler);
        const pc::FarPtr block{0x0000, 0x5000};
        const pc::FarPtr entry = m.register_routine([this](pc::Regs&, std::uint16_t code) {
            // Keeps the tick count seen at each poll, so a test can check when polls came and not
            // only how many.
            if (code == PLAYER_OP_POLL) poll_ticks.push_back(timer_state.tick_count);
        });
        m.memory.write_far(block.linear() + 0x121, entry);
        player_binding.player_block = block;
        player_binding.player_block_set = true;
    }
};

TEST_F(TimerFixture, InstallProgramsThePitAndChainsThePreviousHandler) {
    timer_install();
    pc::Machine& m = g.machine;
    // For the PIT, 34h selects channel 0, low byte then high byte, mode 2.
    EXPECT_EQ(m.pit.last_control(), 0x34);
    EXPECT_EQ(m.pit.divisor(), 4772u);
    EXPECT_EQ(m.memory.vector(0x88), counting_handler);
    EXPECT_NE(m.memory.vector(0x08), counting_handler);
    EXPECT_TRUE(m.interrupts_enabled());
    EXPECT_EQ(timer_state.tick_count, 0u);

    timer_remove();
    EXPECT_EQ(m.pit.last_control(), 0x34);
    // The longest period the PIT can count, which gives the BIOS rate of about 18.2 Hz.
    EXPECT_EQ(m.pit.divisor(), 65536u);
    EXPECT_EQ(m.memory.vector(0x08), counting_handler);
    EXPECT_EQ(m.memory.vector(0x88), counting_handler);  // the copy stays
}

TEST_F(TimerFixture, ShareOfTicksForThePreviousHandlerAndPollEveryFourth) {
    timer_install();
    pc::disable_interrupts();  // drive the handler by hand, as the CPU would with IF off
    struct Stretch {
        std::uint32_t ticks;
        int min_calls, max_calls;
    };
    // 4772 ticks give 347 or 348 calls; 65536 give exactly 4772.
    std::uint32_t done = 0;
    // The previous handler is due 4772 of every 65536 ticks: 4772 * 4772 / 65536 is 347.5, hence
    // 347 or 348. The second stretch must bring the remaining 4424 or 4425, so calls that bunch up
    // in one part of the period fail even if the total is right.
    for (const Stretch s : {Stretch{4772, 347, 348}, Stretch{65536 - 4772, 4772 - 348, 4772 - 347}}) {
        const int before = previous_handler_calls;
        for (std::uint32_t i = 0; i < s.ticks; ++i) timer_interrupt();
        done += s.ticks;
        EXPECT_GE(previous_handler_calls - before, s.min_calls);
        EXPECT_LE(previous_handler_calls - before, s.max_calls);
    }
    EXPECT_EQ(done, 65536u);
    EXPECT_EQ(previous_handler_calls, 4772);
    EXPECT_EQ(timer_state.chain_accumulator, 0u);  // back where it started after a whole period
    ASSERT_EQ(poll_ticks.size(), 65536u / 4);
    // Polls are expected at counts 4, 8, 12 and so on, which also shows that the tick is counted
    // before the poll.
    for (std::size_t i = 0; i < poll_ticks.size(); ++i) ASSERT_EQ(poll_ticks[i], 4 * (i + 1));
}

TEST_F(TimerFixture, EveryTickIsAcknowledgedOnceEitherHereOrByThePreviousHandler) {
    timer_install();
    pc::disable_interrupts();
    const std::uint32_t eoi_before = g.machine.pic.eoi_count();
    for (int i = 0; i < 1000; ++i) timer_interrupt();
    // Of 1000 ticks some 73 go to the counting handler. A tick acknowledged in both places would
    // push the sum over 1000, one acknowledged in neither would leave it short.
    EXPECT_EQ(g.machine.pic.eoi_count() - eoi_before, 1000u);
}

TEST_F(TimerFixture, DeliveredTicksAdvanceTheCountAtAbout250Hz) {
    timer_install();
    // One virtual second of main-loop heartbeats.
    while (g.clock.now_ns() < pc::NS_PER_SECOND) g.machine.in8(0x60);
    // 1193182 / 4772 = 250.04 periods a second.
    EXPECT_GE(timer_state.tick_count, 249u);
    EXPECT_LE(timer_state.tick_count, 251u);
}

// Does without the fixture, because its counting handler would replace the BIOS one, and that is
// what advances the time of day in the BIOS data area.
TEST(TimerRemoval, TimeOfDayRunsAt18HzAgainWithTheBiosHandler) {
    GuestMachine g;
    reset_intro_state();
    pc::Machine& m = g.machine;
    const pc::FarPtr bios = m.memory.vector(0x08);
    timer_install();
    while (g.clock.now_ns() < pc::NS_PER_SECOND) m.in8(0x60);
    timer_remove();
    EXPECT_EQ(m.memory.vector(0x08), bios);
    // Read after the removal, so ticks passed on while the service was installed do not count.
    const std::uint32_t start = m.memory.read32(pc::BDA_TIMER_TICKS);
    const std::uint64_t t0 = g.clock.now_ns();
    while (g.clock.now_ns() < t0 + 10 * pc::NS_PER_SECOND) m.in8(0x60);
    const std::uint32_t counted = m.memory.read32(pc::BDA_TIMER_TICKS) - start;
    EXPECT_GE(counted, 181u);  // 18.2065 Hz over ten seconds
    EXPECT_LE(counted, 183u);
}

}  // namespace
