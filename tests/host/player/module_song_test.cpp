// The module source: order and tick times as libxmp plays them, the output
// formats, volume, determinism, and modules libxmp refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "host/player/module_song.h"
#include "host/player/resident_player.h"
#include "intro/player/player.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"
#include "tests/support/mod_builder.h"
#include "tests/support/run_program.h"

namespace {

// Checks the module source against times and frame counts worked out by hand from a small module
// built for these tests. The timing test polls the song at the timer's pace and notes what is
// heard; the sample tests poll the same way while a sink collects what is mixed. A song has to be
// started before it is polled, and the sink is set before the start so that frame 0 is caught.
// Clock times are in nanoseconds.
constexpr std::uint64_t MS = 1'000'000;
constexpr std::uint64_t TICK_NS = 12'500'000;  // 2.5 s / 200 BPM
constexpr std::uint64_t POLL_NS = 4'000'000;   // the timer's polls come every 4 ms

// Orders 0 1 2 (1 2 ...): pattern 1 breaks after 16 rows, pattern 2 jumps back to order 1.
std::string jumping_module() {
    ModBuilder mod;
    for (int i = 0; i < 3; ++i) mod.add_pattern();
    // Rows count from 0: a break on row 15 leaves rows 0 to 15, which is 16 rows, and the jump
    // sits on row 63 so that pattern 2 plays out whole first. A row lasts 75 ms (4.8 s / 64), so
    // pattern 1 takes 16 × 75 = 1,200 ms.
    mod.break_at(1, 15);
    mod.jump_at(2, 63, 1);
    mod.orders = {0, 1, 2};
    const std::string path = make_temp_dir() + "/jumping.mod";
    mod.write(path);
    return path;
}

// gtest's ASSERT macros need a function that returns void, so a failed load is only recorded here
// and null comes back: the caller must test the pointer before using it.
std::unique_ptr<ModuleSong> load(const std::string& path, ModuleSettings settings = {}) {
    std::string error;
    auto song = ModuleSong::load(path, settings, error);
    EXPECT_TRUE(song) << error;
    return song;
}

TEST(ModuleSong, OrdersChangeWhenLibxmpPlaysThemAcrossBreaksAndBackwardJumps) {
    const std::string path = jumping_module();
    auto song = load(path);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->orders(), 3u);
    // Poll as the timer does and note when each order change is first heard.
    const std::uint64_t start = 7 * MS;
    // The song starts at 7 ms on the clock, not at 0, so a position counted from the clock's zero
    // would be out by more than the 4 ms allowed below.
    song->start(start);
    std::vector<std::pair<std::uint64_t, unsigned>> changes;
    // No order is -1, so order 0 at the first poll counts as a change and gives the first entry.
    int last = -1;
    // 13 s takes in the second visit to order 2 at 12 s and stops short of the next jump back at
    // 16.8 s, so five changes are due.
    for (std::uint64_t t = start; t < start + 13'000 * MS; t += POLL_NS) {
        const SongPosition p = song->heard(t);
        if (p.order != last) changes.emplace_back(t - start, p.order);
        last = p.order;
    }
    // 4.8 s a pattern; pattern 1 is 16 rows long (1.2 s); pattern 2 goes back to order 1.
    const std::vector<std::pair<std::uint64_t, unsigned>> expected = {
        {0, 0}, {4'800 * MS, 1}, {6'000 * MS, 2}, {10'800 * MS, 1}, {12'000 * MS, 2}};
    // The loop indexes both lists, so a wrong count has to end the test here.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
        EXPECT_NEAR(static_cast<double>(changes[i].first), static_cast<double>(expected[i].first),
                    static_cast<double>(POLL_NS)) << "change " << i;
    }
    // libxmp's own scan of the song agrees within one tick.
    for (unsigned order : {1u, 2u}) {
        const auto ms = song->order_start_ms(order);
        ASSERT_TRUE(ms) << order;
        // The order serves as the index because the first three entries are the first visits to
        // orders 0, 1 and 2.
        EXPECT_NEAR(static_cast<double>(*ms * MS), static_cast<double>(expected[order].first), TICK_NS) << order;
    }
    EXPECT_FALSE(song->order_start_ms(3));
}

// The order times are scanned once, at the load: asked again after the file
// is gone, they are still there and the same.
TEST(ModuleSong, OrderStartTimesAreScannedOnceAtTheLoad) {
    const std::string path = jumping_module();
    auto song = load(path);
    ASSERT_TRUE(song);
    const auto first = song->order_start_ms(2);
    ASSERT_TRUE(first);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    for (unsigned order : {0u, 1u, 2u}) EXPECT_TRUE(song->order_start_ms(order)) << order;
    EXPECT_EQ(song->order_start_ms(2), first);
}

TEST(ModuleSong, TicksAreTrackerTicksAndTheWarmUpTakesTwentyFiveOfThem) {
    const std::string path = jumping_module();
    auto song = load(path);
    ASSERT_TRUE(song);
    GuestMachine g;
    reset_intro_state();
    ResidentPlayer player(g.machine, *song);
    player.make_resident();
    // player_find records the resident block, so it comes after make_resident and before the start
    // code.
    ASSERT_EQ(player_find(), 1);
    player_control(PLAYER_OP_START);
    const std::uint64_t start = g.clock.now_ns();
    player_warm_up();
    const double warm_up_ns = static_cast<double>(g.clock.now_ns() - start);
    EXPECT_NEAR(warm_up_ns, 24.0 * TICK_NS, TICK_NS) << "the 25th tick begins after 24 whole ticks";
}

// Every rendered tick, from the sink.
struct Rendered {
    std::vector<std::int16_t> samples;
    std::vector<std::size_t> tick_frames;
    // The frame number the next chunk must begin with; one gap or overlap clears contiguous for
    // good.
    std::uint64_t next_first = 0;
    bool contiguous = true;
};

Rendered render(const std::string& path, ModuleSettings settings, std::uint64_t ms) {
    Rendered r;
    auto song = load(path, settings);
    if (!song) return r;
    // n counts frames, so a chunk holds n × ch samples: 600 stereo frames are 1,200. r is declared
    // before song and so outlives the sink that refers to it.
    song->set_sample_sink([&r, ch = song->channels()](std::uint64_t first, const std::int16_t* s, std::size_t n) {
        r.contiguous = r.contiguous && first == r.next_first;
        r.next_first = first + n;
        r.samples.insert(r.samples.end(), s, s + n * ch);
        r.tick_frames.push_back(n);
    });
    song->start(0);
    // The positions are dropped: these polls only move the song on so that the sink is fed.
    for (std::uint64_t t = 0; t <= ms * MS; t += POLL_NS) song->heard(t);
    return r;
}

int peak(const std::vector<std::int16_t>& samples) {
    int p = 0;
    // Widened to int because the absolute value of -32,768 does not fit in 16 bits.
    for (std::int16_t s : samples) p = std::max(p, std::abs(int{s}));
    return p;
}

TEST(ModuleSong, RateChannelsAndVolumeShapeTheSamples) {
    const std::string path = jumping_module();
    struct Case {
        ModuleSettings settings;
        std::size_t frames_a_tick;  // libxmp rounds a tick down: floor(rate * 2.5 / BPM)
        std::size_t channels;
    };
    // At 200 BPM, 48,000 × 2.5 / 200 is exactly 600, but 44,100 gives 551.25 and 22,050 gives
    // 275.625, so those two rates show the rounding down.
    const Case cases[] = {{{48'000, false, 100}, 600, 2}, {{48'000, true, 100}, 600, 1},
                          {{44'100, false, 100}, 551, 2}, {{22'050, true, 100}, 275, 1},
                          {{8'000, false, 100}, 100, 2}};
    for (const Case& c : cases) {
        const Rendered r = render(path, c.settings, 2'000);
        ASSERT_GT(r.tick_frames.size(), 100u);
        EXPECT_TRUE(r.contiguous);
        // Row 0 sets the tempo before its first tick is mixed.
        for (std::size_t i = 0; i < r.tick_frames.size(); ++i) ASSERT_EQ(r.tick_frames[i], c.frames_a_tick) << i;
        // With the chunks contiguous from 0, next_first is the total of frames.
        EXPECT_EQ(r.samples.size(), r.next_first * c.channels);
        EXPECT_GT(peak(r.samples), 1'000) << "the note on channel 2 is heard";
    }
    const int full = peak(render(path, {48'000, false, 100}, 2'000).samples);
    const int half = peak(render(path, {48'000, false, 50}, 2'000).samples);
    // The peak follows the volume in proportion; the margin of 0.05 leaves room for rounding and
    // mixing.
    EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.05);
}

TEST(ModuleSong, TheSameSettingsGiveTheSameSamples) {
    const std::string path = jumping_module();
    const Rendered a = render(path, {}, 3'000), b = render(path, {}, 3'000);
    // Two failed loads would both be empty and compare equal.
    ASSERT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);
}

TEST(ModuleSong, ModulesLibxmpRefusesSayWhy) {
    const std::string dir = make_temp_dir();
    std::ofstream(dir + "/text.mod") << "this is not a module at all, only some words in a file\n";
    const std::string cut = ModBuilder().bytes().substr(0, 600);
    std::ofstream(dir + "/cut.mod", std::ios::binary) << cut;
    for (const char* name : {"/missing.mod", "/text.mod", "/cut.mod"}) {
        std::string error;
        EXPECT_FALSE(ModuleSong::load(dir + name, {}, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // One bit flipped in the order table: order 1 names pattern 129, which
    // libxmp would stay at for ever.
    ModBuilder two;
    two.add_pattern();
    two.add_pattern();
    two.orders = {0, 1};
    std::string flipped = two.bytes();
    flipped[953] = static_cast<char>(flipped[953] ^ 0x80);
    std::ofstream(dir + "/flipped.mod", std::ios::binary) << flipped;
    std::string error;
    EXPECT_FALSE(ModuleSong::load(dir + "/flipped.mod", {}, error));
    EXPECT_TRUE(error.starts_with("its order 1 names pattern 129, but it has ")) << error;
    two.write(dir + "/whole.mod");
    EXPECT_TRUE(ModuleSong::load(dir + "/whole.mod", {}, error)) << error;
}

}  // namespace
