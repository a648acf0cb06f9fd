// The flash analysis on made-up frames: a whole view that blinks fails above
// three flashes a second and passes below; small, slow, light-only or moving
// changes are no flash at all.
#include <gtest/gtest.h>

#include <vector>

#include "tools/flash_check/flash_analysis.h"

namespace {

constexpr int FPS = 70;
constexpr int W = 40, H = 20;
const Rgb BLACK{0, 0, 0}, WHITE{255, 255, 255}, GREY{128, 128, 128};

// Frames in which the first `share` of the rows blinks between `a` and `b`,
// `period` frames a cycle, over `frames` frames; the rest stays black.
FlashAnalysis blinking(int period, double share, Rgb a, Rgb b, int frames = 2 * FPS) {
    FlashAnalysis analysis(FPS, 0, H);
    for (int f = 0; f < frames; ++f) {
        RgbImage image(W, H, BLACK);
        const Rgb c = (f % period) < period / 2 ? a : b;
        for (int y = 0; y < static_cast<int>(share * H); ++y) {
            for (int x = 0; x < W; ++x) image.at(x, y) = c;
        }
        analysis.add_frame(image);
    }
    return analysis;
}

TEST(FlashAnalysis, BlinksOfTheWholeViewCountAsFlashesPerSecond) {
    struct Case {
        int period;  // frames a cycle
        double share;
        Rgb a, b;
        int most;  // flashes in the busiest second
        bool fails;
    };
    const Case cases[] = {
        {14, 1.0, BLACK, WHITE, 5, true},    // 5 Hz over the whole view
        {35, 1.0, BLACK, WHITE, 2, false},   // 2 Hz
        {14, 0.5, BLACK, GREY, 5, true},     // half the view, a mid grey
        {14, 0.2, BLACK, WHITE, 0, false},   // a fifth of the view: too small
        {14, 1.0, Rgb{250, 250, 250}, WHITE, 0, false},  // both ends light
        {14, 1.0, Rgb{20, 20, 20}, Rgb{30, 30, 30}, 0, false},  // too slight
    };
    for (const Case& c : cases) {
        FlashAnalysis a = blinking(c.period, c.share, c.a, c.b);
        EXPECT_EQ(a.most_flashes_in_a_second(), c.most) << c.period << " " << c.share;
        EXPECT_EQ(a.failing_seconds().empty(), !c.fails) << c.period << " " << c.share;
    }
}

TEST(FlashAnalysis, FailingSecondsAreThoseTheBusyWindowTouches) {
    // black for two seconds, blinking at 5 Hz for one, black again
    FlashAnalysis analysis(FPS, 0, H);
    for (int f = 0; f < 4 * FPS; ++f) {
        const bool blink = f >= 2 * FPS && f < 3 * FPS - 7 && (f % 14) >= 7;
        analysis.add_frame(RgbImage(W, H, blink ? WHITE : BLACK));
    }
    EXPECT_EQ(analysis.failing_seconds(), (std::vector<int>{2}));
}

// A white bar over half the view that runs round it fast: every pixel flashes,
// but as many brighten as darken at any time.
TEST(FlashAnalysis, MotionIsNoFlash) {
    FlashAnalysis analysis(FPS, 0, H);
    for (int f = 0; f < 2 * FPS; ++f) {
        RgbImage image(W, H, BLACK);
        for (int x = 0; x < W / 2; ++x) {
            for (int y = 0; y < H; ++y) image.at((x + 4 * f) % W, y) = WHITE;
        }
        analysis.add_frame(image);
    }
    EXPECT_EQ(analysis.most_flashes_in_a_second(), 0);
}

TEST(FlashAnalysis, ASlowFadeIsOneChangeNotAFlash) {
    FlashAnalysis analysis(FPS, 0, H);
    for (int f = 0; f < 2 * FPS; ++f) {
        const auto v = static_cast<std::uint8_t>(255 - f * 255 / (2 * FPS));
        analysis.add_frame(RgbImage(W, H, Rgb{v, v, v}));
    }
    EXPECT_EQ(analysis.most_flashes_in_a_second(), 0);
}

TEST(FlashAnalysis, LuminanceOfTheEnds) {
    EXPECT_DOUBLE_EQ(relative_luminance(BLACK), 0.0);
    EXPECT_NEAR(relative_luminance(WHITE), 1.0, 1e-12);
    EXPECT_NEAR(relative_luminance(Rgb{0, 255, 0}), 0.7152, 1e-12);
}

}  // namespace
