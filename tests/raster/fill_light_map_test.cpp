// The light-map filler (its mapped walk: gradient, span direction, clipped
// spans, wrapping coordinates) and the completion of the light map.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench/engine/light_map_span_forms.h"
#include "intro/raster/fill_light_map.h"
#include "tests/raster/raster_support.h"

using namespace raster_test;

namespace {

constexpr std::uint16_t texel(int whole) { return static_cast<std::uint16_t>(whole * 256); }

// Each test starts on the fixture light map with the back buffer cleared to
// the background.
template <typename Base>
class OnLightMap : public Base {
  protected:
    void SetUp() override {
        fill_light_map_fixture();
        clear_to_background();
    }
};
using LightMapFill = OnLightMap<::testing::Test>;

TEST_F(LightMapFill, ConstantCoordinatesGiveOneEntryEverywhere) {
    TriangleBlock t = block_of({{{30, 20, texel(128), texel(112)},
                                 {250, 70, texel(128), texel(112)},
                                 {120, 170, texel(128), texel(112)}}},
                               0x80);
    fill_light_map_triangle(t);
    const auto expected = static_cast<std::uint8_t>(light_entry(128, 112) | 0x80);
    int drawn = 0;
    for (auto p : back_buffer) {
        if (p == BACKGROUND) continue;
        EXPECT_EQ(p, expected);
        ++drawn;
    }
    EXPECT_GT(drawn, 10'000);
}

TEST_F(LightMapFill, SpanCoordinatesWrapAtColumnAndRow256) {
    // Flat top, 10 pixels wide: u 250 → 260 (through 255, 0) and v 251 →
    // 261, both the shorter way round, one texel a pixel.
    TriangleBlock t = block_of({{{100, 40, texel(250), texel(251)},
                                 {110, 40, texel(4), texel(5)},
                                 {105, 60, texel(0), texel(0)}}});
    fill_light_map_triangle(t);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(pixel(100 + k, 40), light_entry(250 + k, 251 + k)) << k;
}

TEST_F(LightMapFill, LongEdgeCoordinatesStepPerRowAndWrap) {
    // Long edge straight down column 100 over 11 rows, u from 250 to 5:
    // the row step is +256 and the first pixel of each row reads 250, …, 4.
    TriangleBlock t = block_of({{{100, 50, texel(250), 0}, {160, 55, texel(30), 0}, {100, 61, texel(5), 0}}});
    fill_light_map_triangle(t);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(pixel(100, 50 + i), light_entry(250 + i, 0)) << i;
}

TEST_F(LightMapFill, TheGradientIsTheMiddleRowsOnEveryRow) {
    // The long edge crosses row 70 at column 50 with u = 0; the middle corner
    // lies 100 pixels right with u = 100: one texel a pixel on every row.
    TriangleBlock t = block_of({{{50, 20, 0, 0}, {150, 70, texel(100), 0}, {50, 120, 0, 0}}});
    fill_light_map_triangle(t);
    for (int y = 21; y < 120; y += 7) {
        const auto run = written_run(y);
        ASSERT_TRUE(run) << y;
        EXPECT_EQ(run->first, 50);
        for (int x = run->first; x <= run->last; ++x) ASSERT_EQ(pixel(x, y), light_entry(x - 50, 0)) << x << "," << y;
    }
}

// A triangle moved sideways by whole pixels shows the same pixels, moved,
// where its spans are clipped on the long edge's side: the clipped stretch
// is stepped over, not dropped from the texture.
struct ClipCase {
    const char* name;
    std::array<Corner, 3> corners;
    int shift;
};

class ClippedSpan : public OnLightMap<::testing::TestWithParam<ClipCase>> {};

TEST_P(ClippedSpan, StartsWithTheCoordinatesOfTheUnclippedSpan) {
    const ClipCase& c = GetParam();
    TriangleBlock whole = block_of(c.corners);
    fill_light_map_triangle(whole);
    const FrameBuffer unclipped = back_buffer;

    clear_to_background();
    std::array<Corner, 3> moved = c.corners;
    for (auto& k : moved) k.x += c.shift;
    TriangleBlock clipped = block_of(moved);
    fill_light_map_triangle(clipped);
    int compared = 0;
    for (int y = 16; y < 184; ++y)
        for (int x = std::max(0, c.shift); x < std::min(320, 320 + c.shift); ++x) {
            const std::uint8_t before = unclipped[static_cast<std::size_t>(y * 320 + x - c.shift)];
            if (before == BACKGROUND) continue;
            ASSERT_EQ(pixel(x, y), before) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 1'000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClippedSpan,
    ::testing::Values(
        // Long edge on the left, spans run right, cut at column 0.
        ClipCase{"at_column_0", {{{100, 30, texel(10), texel(20)}, {220, 80, texel(90), texel(60)}, {80, 150, texel(200), texel(5)}}}, -150},
        // Long edge on the right, spans run left, cut at column 319.
        ClipCase{"at_column_319", {{{220, 30, texel(10), texel(20)}, {100, 80, texel(90), texel(60)}, {240, 150, texel(200), texel(5)}}}, 150}),
    case_name);

// One row 320 pixels wide; along it u grows by 100/256 texel a pixel from the
// long edge, v stays 0.
struct FullSpanCase {
    const char* name;
    std::array<Corner, 3> corners;
    int row;
    int direction;
    int long_edge_column;
    Columns next_row;  // where the following row's pixels lie
};

class FullWidthSpan : public OnLightMap<::testing::TestWithParam<FullSpanCase>> {};

TEST_P(FullWidthSpan, WritesItsPixelsFromTheLongEdge) {
    const FullSpanCase& c = GetParam();
    TriangleBlock t = block_of(c.corners);
    fill_light_map_triangle(t);
    EXPECT_EQ(written_run(c.row), (Columns{0, 319}));
    for (int k = 0; k < 320; ++k)
        ASSERT_EQ(pixel(c.long_edge_column + k * c.direction, c.row), light_entry(k * 100 / 256, 0)) << k;
    EXPECT_EQ(written_run(c.row + 1), c.next_row);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, FullWidthSpan,
    ::testing::Values(
        FullSpanCase{"right_flat_top", {{{0, 50, 0, 0}, {319, 50, 31'900, 0}, {160, 60, 0, 0}}}, 50, +1, 0, {16, 303}},
        FullSpanCase{"left", {{{319, 20, 0, 0}, {0, 60, 31'900, 0}, {319, 100, 0, 0}}}, 60, -1, 319, {7, 319}}),
    case_name);

TEST_F(LightMapFill, OnePixelSpansInBothDirections) {
    for (int direction : {+1, -1}) {
        clear_to_background();
        // Pointed top at (160, 40); the long edge lies on the side the spans
        // leave from.
        TriangleBlock t = block_of({{{160, 40, texel(7), texel(9)},
                                     {160 + 40 * direction, 80, texel(47), texel(9)},
                                     {160 - 5 * direction, 120, texel(7), texel(49)}}});
        fill_light_map_triangle(t);
        EXPECT_EQ(written_run(40), (Columns{160, 160})) << direction;
        EXPECT_EQ(pixel(160, 40), light_entry(7, 9));
    }
}

// Every form of the span the benchmarks measure gives the filler's pixels.
template <bench::SpanForm Form>
void expect_same_as_plain() {
    fill_light_map_fixture();
    expect_same_pixels(fill_light_map_triangle, bench::fill_light_map_triangle_as<Form>, 0x40, 0);
}

TEST(LightMapSpan, CompilerUnrolledGivesThePlainPixels) { expect_same_as_plain<bench::SpanForm::compiler_unrolled>(); }
TEST(LightMapSpan, HandUnrolledGivesThePlainPixels) { expect_same_as_plain<bench::SpanForm::hand_unrolled>(); }
TEST(LightMapSpan, WordsGiveThePlainPixels) { expect_same_as_plain<bench::SpanForm::words>(); }
TEST(LightMapSpan, OverlappingStoresGiveThePlainPixels) { expect_same_as_plain<bench::SpanForm::overlapping_stores>(); }

// The mirroring, on a random stored quarter.
class MirroredLightMap : public ::testing::Test {
  protected:
    void SetUp() override {
        fill_light_map_fixture(21);
        // Only the stored quarter is set; everything else starts at 0.
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c)
                if (r >= 128 || c >= 129) light_map[static_cast<std::size_t>(r * 256 + c)] = 0;
        stored = light_map;
        mirror_light_map();
    }
    LightMap stored{};
};

TEST_F(MirroredLightMap, IsSymmetricAboutColumn127AndAHalf) {
    for (int r = 0; r < 255; ++r)
        for (int c = 0; c <= 126; ++c) ASSERT_EQ(light_entry(c, r), light_entry(255 - c, r)) << c << "," << r;
}

TEST_F(MirroredLightMap, RowsMirrorAboutRow127AndRow255StaysZero) {
    const auto row = [](int r) { return std::vector<std::uint8_t>(light_map.begin() + r * 256, light_map.begin() + r * 256 + 256); };
    EXPECT_EQ(row(128), row(126));
    EXPECT_EQ(row(254), row(0));
    EXPECT_EQ(row(200), row(54));
    EXPECT_EQ(row(255), std::vector<std::uint8_t>(256, 0));
}

TEST_F(MirroredLightMap, StoredQuarterIsKept) {
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c <= 128; ++c)
            ASSERT_EQ(light_entry(c, r), stored[static_cast<std::size_t>(r * 256 + c)]) << c << "," << r;
}

TEST_F(MirroredLightMap, MirroringAgainChangesNothing) {
    const LightMap once = light_map;
    mirror_light_map();
    EXPECT_TRUE(light_map == once);
}

}  // namespace
