#include <gtest/gtest.h>

#include "intro/core/lifecycle.h"
#include "intro/scenes/scenes.h"
#include "tests/support/intro_fixture.h"

namespace {

struct LoopDidNotEnd {};

// Runs the main loop on the scenes; keys are queued at given times,
// and a late event stops a loop that never saw Escape.
struct MainLoopFixture : IntroFixture {
    void keys_at(std::uint64_t t_ms, std::vector<std::uint8_t> codes) {
        g.machine.schedule(t_ms * 1'000'000, [this, codes] {
            for (std::uint8_t c : codes) g.machine.keyboard.receive(c);
        });
    }
    // The virtual time at which the loop ended, or 0 if it had to be stopped.
    std::uint64_t run_until_escape_or(std::uint64_t stop_ms) {
        g.machine.schedule(stop_ms * 1'000'000, [] { throw LoopDidNotEnd{}; });
        try {
            main_loop(part_table);
        } catch (const LoopDidNotEnd&) {
            return 0;
        }
        return g.clock.now_ns() / 1'000'000;
    }
};

TEST_F(MainLoopFixture, EscapeHeldUntilTheNextReadEndsTheLoop) {
    keys_at(100, {0x01});
    const std::uint64_t ended = run_until_escape_or(1000);
    EXPECT_GE(ended, 100u);
    EXPECT_LT(ended, 100u + 15u);  // the next frame boundary at 70 fps
}

TEST_F(MainLoopFixture, EscapeOverwrittenWithinOneStepIsMissed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
    };
    const Case cases[] = {
        {"press and release in one step", {0x01, 0x81}},
        {"press then another key", {0x01, 0x1E}},
        {"another key only", {0x1E}},
        {"Escape's break code only", {0x81}},
    };
    for (const Case& c : cases) {
        keys_at(g.clock.now_ns() / 1'000'000 + 100, c.codes);
        EXPECT_EQ(run_until_escape_or(g.clock.now_ns() / 1'000'000 + 500), 0u) << c.what;
    }
}

}  // namespace
