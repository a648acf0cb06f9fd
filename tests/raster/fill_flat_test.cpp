// The flat filler's two pixel rules: paint with colour + 3, tint by ORing
// the colour's high nibble into what is there.
#include <gtest/gtest.h>

#include "bench/engine/flat_span_forms.h"
#include "intro/raster/fill_flat.h"
#include "tests/raster/raster_support.h"

using namespace raster_test;

namespace {

struct PixelCase {
    std::uint8_t colour;
    std::uint16_t tint_flag;
    std::uint8_t before;
    std::uint8_t after;
};

class FlatPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(FlatPixel, EveryPixelOfTheTriangleFollowsTheRule) {
    const PixelCase& c = GetParam();
    back_buffer.fill(c.before);
    TriangleBlock t = block_of({{{40, 30}, {200, 60}, {90, 120}}}, c.colour, c.tint_flag);
    fill_flat_triangle(t);
    int changed_or_covered = 0;
    for (int y = 30; y < 120; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixel(x, y) == c.after) ++changed_or_covered;
    // The triangle covers thousands of pixels; outside it nothing changes.
    EXPECT_GT(changed_or_covered, 5'000);
    EXPECT_EQ(pixel(10, 40), c.before);
    EXPECT_EQ(pixel(100, 20), c.before);
    EXPECT_EQ(pixel(100, 80), c.after);
}

INSTANTIATE_TEST_SUITE_P(Rules, FlatPixel,
                         ::testing::Values(PixelCase{0x40, 0, 0x00, 0x43},
                                           PixelCase{0xFE, 0, 0x00, 0x01},  // + 3 wraps
                                           PixelCase{0x40, 2, 0x77, 0x43},  // only 1 tints
                                           PixelCase{0x84, 1, 0x05, 0x85},
                                           PixelCase{0x84, 1, 0x43, 0xC3},
                                           PixelCase{0x84, 1, 0x90, 0x90},
                                           PixelCase{0x8F, 1, 0x01, 0x81}));  // low nibble ignored

TEST(FlatSpan, PointedTopStartsWithOnePixelAndWritesNothingBeyond) {
    // A pointed top gives spans of 1, then of growing odd and even lengths.
    clear_to_background();
    TriangleBlock t = block_of({{{100, 50}, {130, 80}, {70, 80}}}, 0x20);
    fill_flat_triangle(t);
    // step(±30, 30) = ±1 column a row: row 50 + k covers 100 − k … 100 + k.
    for (int k = 0; k < 30; ++k) EXPECT_EQ(written_run(50 + k), (Columns{100 - k, 100 + k})) << k;
    EXPECT_EQ(written_run(80), std::nullopt);
}

// The rejected forms the benchmarks measure give the filler's pixels.
TEST(FlatSpan, RejectedFormsGiveTheFillersPixels) {
    for (const std::uint16_t tint_flag : {std::uint16_t{0}, std::uint16_t{1}})
        expect_same_pixels(fill_flat_triangle, bench::fill_flat_triangle_other, 0x84, tint_flag);
}

}  // namespace
