// The committed module rendered as the show hears it (libxmp, 48 kHz, full
// volume): when its orders change, how loud each one is, and that nothing
// clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tools/music_render/module_levels.h"

namespace {

using music_levels::ORDER_FRAMES;

constexpr int SHOW_ORDERS = 40;
constexpr int LAST_ORDER = SHOW_ORDERS - 1;

// One render for all the cases: three orders past the end, to see it holds.
const music_levels::Render& song() {
    static const music_levels::Render r = music_levels::render({MORVTUNE_PATH, SHOW_ORDERS + 3, 4'800, false});
    return r;
}

double rms(int order) { return song().orders[static_cast<std::size_t>(order)].rms_dbfs(); }

double mean_rms(int first, int last) {
    double sum = 0;
    for (int o = first; o <= last; ++o) sum += rms(o);
    return sum / (last - first + 1);
}

TEST(SongRender, OrdersChangeEveryFourPointEightSecondsAndHoldTheLast) {
    const auto& r = song();
    ASSERT_TRUE(r.loaded) << r.error;
    ASSERT_EQ(r.tick_frames, 600) << "a tick of 12.5 ms: 200 BPM";
    ASSERT_EQ(r.changes.size(), std::size_t{LAST_ORDER}) << "39 changes, none after the last order";
    for (std::size_t i = 0; i < r.changes.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(r.changes[i].to, n);
        EXPECT_LE(std::llabs(r.changes[i].at_frame - n * ORDER_FRAMES), r.tick_frames) << "order " << n;
    }
    const auto last_frames = static_cast<std::int64_t>(r.orders[LAST_ORDER].samples / 2);
    EXPECT_NEAR(double(last_frames), double(4 * ORDER_FRAMES), r.tick_frames)
        << "the last order holds for as long as the song is played";
    EXPECT_EQ(r.orders[0].samples, std::uint64_t(ORDER_FRAMES) * 2) << "order 0 is heard once only";
}

// The mix's loud sections sit near -17 dBFS RMS (the whole is about -15
// LUFS), which leaves the drums' transients some 2 dB under full scale. Each band is about ±3 dB around
// what the arrangement gives: wide enough for a changed note, narrow enough
// that a part dropping out or doubling leaves it. The relations below carry
// the shape (build, breakdown, breath, fade) whatever the absolute level.
struct Band {
    int first, last;
    double low, high;
    const char* what;
};

TEST(SongRender, LoudnessFollowsTheArrangement) {
    ASSERT_TRUE(song().loaded) << song().error;
    const Band bands[] = {
        {0, 0, -48, -32, "a pad fades in from nothing"},
        {1, 1, -36, -25, "the pad at full"},
        {2, 2, -32, -22, "the arpeggio swells in"},
        {3, 4, -23, -16, "drums and bass build"},
        {5, 13, -21, -15, "formation: the groove and theme A"},
        {14, 14, -24, -17, "the groove stops half way, where the objects vanish"},
        {15, 15, -27, -19, "breakdown: a roll and a riser"},
        {16, 22, -21, -15, "centre-piece and the drop"},
        {23, 23, -28, -20, "a breath at the plate"},
        {24, 29, -21, -15, "cube cluster: theme A, full"},
        {30, 36, -22, -16, "credits: theme C"},
        {37, 37, -24, -17, "the finale's held chord"},
        {38, 38, -40, -26, "fading with the picture"},
    };
    for (const Band& b : bands) {
        for (int o = b.first; o <= b.last; ++o) {
            EXPECT_GE(rms(o), b.low) << "order " << o << ": " << b.what;
            EXPECT_LE(rms(o), b.high) << "order " << o << ": " << b.what;
        }
    }
    for (int o = 0; o < 3; ++o) EXPECT_LT(rms(o) + 2, rms(o + 1)) << "the intro grows into order " << o + 1;
    const double formation = mean_rms(5, 13);
    EXPECT_LT(rms(15), formation - 4) << "the breakdown is quieter than the formation";
    EXPECT_LT(rms(23), rms(22) - 3) << "the breath after the drop";
    EXPECT_LT(rms(23), rms(24) - 3) << "the breath before the cluster";
    EXPECT_LT(mean_rms(30, 36), mean_rms(24, 29)) << "the credits sing more softly than the cluster";
    EXPECT_LT(rms(38), rms(37) - 8) << "the fade";
    EXPECT_EQ(song().orders[LAST_ORDER].peak, 0) << "the end screen and after are silent";
}

TEST(SongRender, NoSampleReachesMinusOneDbfs) {
    ASSERT_TRUE(song().loaded) << song().error;
    for (int o = 0; o < SHOW_ORDERS; ++o) {
        EXPECT_LT(song().orders[static_cast<std::size_t>(o)].peak_dbfs(), -1.0) << "order " << o;
    }
}

// The parts stand where the score pans them (E8x, which libxmp honours in
// 8CHN files): a stereo mix, neither mono (side silent) nor the hard
// left-right of the Amiga's channel pairs (side as loud as mid, 0 dB).
TEST(SongRender, TheMixIsStereoAsPanned) {
    ASSERT_TRUE(song().loaded) << song().error;
    const double side_db = 10 * std::log10(song().side_squares / song().mid_squares);
    EXPECT_GT(side_db, -18.0) << "close to mono";
    EXPECT_LT(side_db, -7.0) << "the channels sit hard left and right";
}

}  // namespace
