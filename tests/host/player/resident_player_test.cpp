#include <gtest/gtest.h>

#include "host/player/resident_player.h"
#include "host/player/song.h"
#include "intro/player/player.h"
#include "platform/pc.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"
#include "tests/support/sleeping_clock.h"

namespace {

struct PlayerFixture : ::testing::Test {
    GuestMachine g;
    TimingSong song{4800};
    ResidentPlayer player{g.machine, song};
    void SetUp() override { reset_intro_state(); }
    std::uint32_t block_ticks() const { return g.machine.memory.read32(player.block().linear() + 0x125); }
    std::uint8_t block_order() const { return g.machine.memory.read8(player.block().linear()); }
};

TEST_F(PlayerFixture, AnswersThePresenceCheckExactly) {
    player.make_resident();
    pc::Regs r;
    r.set_ax(0x5654);
    r.set_bx(0x5472);
    r.set_cx(0x6163);
    g.machine.interrupt(0x2F, r);
    EXPECT_EQ(r.ax(), 0x0000);
    EXPECT_EQ(r.bx(), 0x3F17);
    EXPECT_EQ(r.cx(), 0x1343);
    const pc::FarPtr before_es_di = g.machine.memory.read_far((std::uint32_t{r.es} << 4) + r.di() - 4u);
    EXPECT_EQ(before_es_di, player.block());
    // The control entry at 121h is a far address the machine can call.
    const pc::FarPtr entry = g.machine.memory.read_far(player.block().linear() + 0x121);
    EXPECT_EQ(entry.segment, pc::ROUTINE_SEGMENT);
}

TEST_F(PlayerFixture, OtherMultiplexCallsGoDownTheChain) {
    int chained = 0;
    g.machine.memory.set_vector(0x2F, g.machine.register_routine([&](pc::Regs& r, std::uint16_t) {
        ++chained;
        r.set_ax(0x00FF);
    }));
    player.make_resident();
    for (const std::uint16_t cx : {std::uint16_t{0x6163}, std::uint16_t{0x0000}}) {
        pc::Regs r;
        r.set_ax(cx == 0 ? 0x5654 : 0x1600);  // a wrong CX, then another program's function
        r.set_bx(0x5472);
        r.set_cx(cx);
        g.machine.interrupt(0x2F, r);
        EXPECT_EQ(r.ax(), 0x00FF);
        EXPECT_NE(r.bx(), 0x3F17);
    }
    EXPECT_EQ(chained, 2);
}

TEST_F(PlayerFixture, WithoutThePlayerTheCheckFails) {
    EXPECT_EQ(player_find(), 0);
    EXPECT_FALSE(player_binding.player_block_set);
    player.make_resident();
    EXPECT_EQ(player_find(), 1);
    EXPECT_EQ(player_binding.player_block, player.block());
}

TEST_F(PlayerFixture, TicksRiseEvery20MsFromTheStartCodeAndTheWarmUpTakesHalfASecond) {
    player.make_resident();
    ASSERT_EQ(player_find(), 1);
    g.clock.set(1'000'000'000);
    player_poll();
    EXPECT_EQ(block_ticks(), 0u) << "nothing before the start code";
    player_control(PLAYER_OP_START);
    player_control(7);  // unknown codes are ignored
    g.clock.set(1'000'000'000 + 3 * TIMING_TICK_NS + 500'000);  // the far calls' own microseconds aside
    player_poll();
    EXPECT_EQ(block_ticks(), 3u);
    const std::uint64_t start = g.clock.now_ns();
    player_warm_up();
    EXPECT_EQ(block_ticks(), 0u) << "the warm-up leaves the counter at 0";
    const double warm_up_s = static_cast<double>(g.clock.now_ns() - start) / 1e9;
    EXPECT_NEAR(warm_up_s, 0.5, 0.03);
}

TEST_F(PlayerFixture, OrdersCountUpToTwoFiftyFiveAndRoundAgain) {
    TimingSong fast{100};
    ResidentPlayer p{g.machine, fast};
    p.make_resident();
    ASSERT_EQ(player_find(), 1);
    player_control(PLAYER_OP_START);
    struct Case {
        std::uint64_t ms;
        std::uint8_t order;
    };
    // Orders change on the 20 ms song ticks; half a millisecond keeps clear of the edges.
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{25'599, 255}, Case{25'600, 0}, Case{25'800, 2}}) {
        g.clock.set(c.ms * 1'000'000 + 500'000);
        player_poll();
        EXPECT_EQ(player_order(), c.order) << c.ms;
    }
}

// In real time the warm-up's tight loop of polls lets the host sleep; the
// polls of the timer handler and the main loop come among other port
// accesses and never do.
TEST(PlayerIdle, OnlyPollsBackToBackSleepAndTheWarmUpStillEndsOnItsTicks) {
    BasicGuestMachine<SleepingClock> g;
    player_binding = PlayerBinding{};
    TimingSong song{4800};
    ResidentPlayer player{g.machine, song};
    player.make_resident();
    ASSERT_EQ(player_find(), 1);
    player_control(PLAYER_OP_START);
    for (int i = 0; i < 5; ++i) {
        g.machine.out8(0x80, 0);
        player_poll();
    }
    EXPECT_TRUE(g.clock.sleeps.empty()) << "a poll among other work slept";
    // The clock moves only by sleeping: the warm-up ends only if the polls do.
    player_warm_up();
    EXPECT_NEAR(static_cast<double>(g.clock.now) / 1e9, 0.5, 0.002);
    ASSERT_FALSE(g.clock.sleeps.empty());
    std::uint64_t longest = 0, previous = 0;
    for (const std::uint64_t t : g.clock.sleeps) {
        longest = std::max(longest, t - previous);
        previous = t;
    }
    EXPECT_LE(longest, IDLE_POLL_NS) << "a sleep could overshoot a tick";
}

}  // namespace
