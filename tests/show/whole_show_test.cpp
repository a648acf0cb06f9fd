// The whole show in-process on virtual time: it ends by itself, and nothing
// is taken from the heap from the first frame step to the end.
#include <gtest/gtest.h>

#include "host/player/resident_player.h"
#include "host/player/song.h"
#include "intro/show/show.h"
#include "platform/machine.h"
#include "tests/support/counted_new.h"

using counted_new::allocations;
using counted_new::counting;

namespace {

TEST(WholeShow, EndsByItselfWithoutHeapAllocationInTheFramePath) {
    pc::VirtualClock clock(70);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::boot(*machine);
    pc::attach(machine.get());
    std::string printed;
    printed.reserve(1 << 16);
    machine->set_text_sink([&printed](std::string_view s) { printed.append(s); });
    TimingSong song(4800);
    ResidentPlayer player(*machine, song);
    player.make_resident();
    std::uint64_t heartbeats = 0;
    machine->set_heartbeat_hook([&heartbeats] {
        ++heartbeats;
        counting = true;  // the first frame step has run
    });
    int code = -1;
    try {
        intro_main();
    } catch (const pc::ProgramExit& e) {
        counting = false;
        code = e.code;
    }
    counting = false;
    pc::attach(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(allocations, 0u);
    // 38 orders of 4.8 s and the finale's 4.5 s and fade: about three minutes at 70 fps.
    const double seconds = static_cast<double>(clock.now_ns()) / 1e9;
    EXPECT_GT(seconds, 37 * 4.8 + 4.4);
    EXPECT_LT(seconds, 37 * 4.8 + 8.0);
    EXPECT_GT(heartbeats, 10'000u);
    EXPECT_NE(printed.find("\u250C"), std::string::npos);  // the end screen's frame
}

}  // namespace
