// The bump filler's pixel rule: a displacement from the emblem at (u mod
// 128, v) added to the light position in 16 bits, then the light-map entry.
#include <gtest/gtest.h>

#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"
#include "tests/raster/raster_support.h"

using namespace raster_test;

namespace {

constexpr std::int16_t displacement(int dy, int dx) { return static_cast<std::int16_t>(dy * 256 + dx); }

struct BumpCase {
    const char* name;
    std::uint16_t light_position;
    int u, v;                 // whole texels, the same at every corner
    int column, row;          // the emblem entry they must read
    std::int16_t entry;
    std::uint16_t offset;     // the light-map offset that entry leads to
};

class BumpPixel : public ::testing::TestWithParam<BumpCase> {};

TEST_P(BumpPixel, ReadsTheEmblemEntryAndTheDisplacedLightMapEntry) {
    const BumpCase& c = GetParam();
    fill_light_map_fixture();
    bump_texture.fill(0);
    // Everything else in the emblem reads a displacement that would show.
    for (std::size_t i = 0; i < BUMP_EMBLEM_ROWS * BUMP_TABLE_COLUMNS; ++i) bump_texture[i] = displacement(1, 1);
    for (int r = 64; r < 256; ++r)
        for (int col = 0; col < 128; ++col) bump_texture[static_cast<std::size_t>(r * 128 + col)] = 0;
    if (c.row < 64) bump_texture[static_cast<std::size_t>(c.row * 128 + c.column)] = c.entry;
    clear_to_background();
    const auto u = static_cast<std::uint16_t>(c.u * 256), v = static_cast<std::uint16_t>(c.v * 256);
    TriangleBlock t = block_of({{{100, 40, u, v}, {140, 50, u, v}, {110, 70, u, v}}}, 0x80, 0, c.light_position);
    fill_bump_triangle(t);
    const auto expected = static_cast<std::uint8_t>(light_map[c.offset] | 0x80);
    int drawn = 0;
    for (auto p : back_buffer)
        if (p != BACKGROUND) {
            ASSERT_EQ(p, expected);
            ++drawn;
        }
    EXPECT_GT(drawn, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BumpPixel,
    ::testing::Values(
        BumpCase{"flat_entry", 0x8080, 10, 10, 10, 10, 0, 0x8080},
        BumpCase{"up_and_right", 0x8080, 10, 10, 10, 10, displacement(-45, 45), 0x53AD},
        BumpCase{"column_carries_into_row_and_wraps", 0xFFF0, 20, 30, 20, 30, displacement(0, 32), 0x0010},
        BumpCase{"u_wraps_at_128", 0x4000, 130, 5, 2, 5, displacement(2, -3), 0x41FD},
        BumpCase{"column_127", 0x4000, 255, 5, 127, 5, 0, 0x4000},
        // Rows 64–255 lie outside the emblem and displace by 0.
        BumpCase{"row_100", 0x2233, 10, 100, 10, 100, 0, 0x2233},
        BumpCase{"row_255", 0x2233, 10, 255, 10, 255, 0, 0x2233}),
    case_name);

}  // namespace
