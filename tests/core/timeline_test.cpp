/*
 * Checks which routine frame_step runs for a sequence of orders, and how the part clock adds up
 * time. The table's routines push their own names into the shared calls vector, so the orders put
 * into guest memory come back as a list to compare. The clock tests use no table: they set
 * timer_state.tick_count by hand and call the clock functions directly. Both kinds depend on the
 * fixture resetting the intro state first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/player/player.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

namespace {

// A table whose routines record which row ran what.
std::vector<std::string> calls;
template <int Row>
void enter_row() { calls.push_back("enter " + std::to_string(Row)); }
template <int Row>
void frame_row() { calls.push_back("frame " + std::to_string(Row)); }

// Expands to one PartSlot per row, from 0 to LAST_SLOT, so a slot's index matches the number its
// routines report.
template <int... Rows>
PartTable recording_table(std::integer_sequence<int, Rows...>) {
    return PartTable{PartSlot{enter_row<Rows>, frame_row<Rows>}...};
}
const PartTable table = recording_table(std::make_integer_sequence<int, LAST_SLOT + 1>{});

struct TimelineFixture : ::testing::Test {
    GuestMachine g;
    const pc::FarPtr block{0x0000, 0x5000};

    void SetUp() override { start_bound(); }
    // A clean intro whose player block is set.
    void start_bound() {
        calls.clear();
        reset_intro_state();
        // Comes after the reset, which leaves no player block bound; in the other order the steps
        // would read order 0.
        player_binding = PlayerBinding{block, true};
    }
    void set_order(std::uint8_t order) { g.machine.memory.write8(block.linear(), order); }
    std::vector<std::string> steps(std::initializer_list<int> orders) {
        // Only the record is cleared, not the timeline state: a second call would continue from
        // the last order of the first.
        calls.clear();
        for (int order : orders) {
            set_order(static_cast<std::uint8_t>(order));
            frame_step(table);
        }
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(TimelineFixture, OrderDispatch) {
    struct Case {
        const char* what;
        std::initializer_list<int> orders;
        Calls expected;
    };
    // What counts as a change is the order, not the row. In 0, 40, 40, 255, 255 both 40 and 255
    // land on row 39, yet the step from 40 to 255 enters it again.
    const Case cases[] = {
        {"order 0 at the first step runs its frame routine", {0, 0}, {"frame 0", "frame 0"}},
        {"a first order other than 0 runs its enter routine first", {5, 5}, {"enter 5", "frame 5"}},
        {"the changing step runs only the enter routine", {0, 1, 1, 2}, {"frame 0", "enter 1", "frame 1", "enter 2"}},
        {"orders from 40 on use row 39", {0, 40, 40, 255, 255}, {"frame 0", "enter 39", "frame 39", "enter 39", "frame 39"}},
        {"a change between orders of one row still enters", {0, 6, 7, 7}, {"frame 0", "enter 6", "enter 7", "frame 7"}},
        {"a jump backwards enters once then frames", {0, 20, 20, 3, 3, 3}, {"frame 0", "enter 20", "frame 20", "enter 3", "frame 3", "frame 3"}},
        {"a constant order never enters again", {0, 9, 9, 9, 9}, {"frame 0", "enter 9", "frame 9", "frame 9", "frame 9"}},
    };
    for (const Case& c : cases) {
        // Without a new start, the last order of one case would decide whether the first step of
        // the next one enters.
        start_bound();
        EXPECT_EQ(steps(c.orders), c.expected) << c.what;
    }
}

TEST_F(TimelineFixture, OrdersReadWhileNoPlayerBlockAreZero) {
    reset_intro_state();  // no player block
    // The 7 is in memory, but with no block bound it is not read; order 0 equals the starting
    // order, so the frame routine runs at once.
    set_order(7);
    EXPECT_EQ(steps({7, 7}), (Calls{"frame 0", "frame 0"}));
}

TEST_F(TimelineFixture, PartClockIsASumOfDifferences) {
    timer_state.tick_count = 100;  // now_ms = 400
    advance_part_clock();
    EXPECT_EQ(frame_clock.part_clock_ms, 400u);
    advance_part_clock();  // a second call in the same step adds nothing
    EXPECT_EQ(frame_clock.part_clock_ms, 400u);
    // 110 ticks are 440 ms. With the base still at 400 the next advance adds 40; had the reset
    // moved the base to the present, it would add 0.
    timer_state.tick_count = 110;
    reset_part_clock();
    EXPECT_EQ(frame_clock.last_clock_ms, 400u);  // the reset keeps the time base
    advance_part_clock();
    EXPECT_EQ(frame_clock.part_clock_ms, 40u);
}

TEST_F(TimelineFixture, ClocksWrapModulo2To32) {
    timer_state.tick_count = 0x40000000u;  // now_ms wraps after 2^30 ticks
    EXPECT_EQ(now_ms(), 0u);
    // The base lies 16 ms before the wrap and the clock reads 16 ms after it, so the unsigned
    // difference is 32.
    frame_clock.last_clock_ms = 0xFFFFFFF0u;
    frame_clock.part_clock_ms = 5;
    timer_state.tick_count = 4;  // 16 ms
    advance_part_clock();
    EXPECT_EQ(frame_clock.part_clock_ms, 5u + 32u);
}

}  // namespace
