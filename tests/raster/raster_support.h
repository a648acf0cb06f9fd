// Shared set-up of the rasterizer tests: triangle blocks from corner lists,
// a back buffer filled with a background the fillers never paint, fixture
// light maps and bump tables, and a reader of which columns a row got.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "intro/display/back_buffer.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"
#include "intro/raster/triangle_block.h"

namespace raster_test {

constexpr std::uint8_t BACKGROUND = 0xEE;

struct Corner {
    std::int32_t x, y;
    std::uint16_t u = 0, v = 0;
};

inline TriangleBlock block_of(std::array<Corner, 3> corners, std::uint8_t colour = 0,
                              std::uint16_t tint_flag = 0, std::uint16_t light_position = 0) {
    TriangleBlock t{};
    for (std::size_t k = 0; k < 3; ++k)
        t.corners[k] = {corners[k].x, corners[k].y, corners[k].u, corners[k].v};
    t.colour_byte = colour;
    t.tint_flag = tint_flag;
    t.light_position = light_position;
    return t;
}

inline void clear_to_background() { back_buffer.fill(BACKGROUND); }

inline std::uint8_t pixel(int x, int y) { return back_buffer[static_cast<std::size_t>(y * 320 + x)]; }

// The columns of row y that differ from the background, if they form one
// run; nullopt if the row is untouched. A gap fails the test through `gap`.
struct Columns {
    int first, last;
    bool operator==(const Columns&) const = default;
};
inline std::optional<Columns> written_run(int y, bool* gap = nullptr) {
    std::optional<Columns> run;
    for (int x = 0; x < 320; ++x) {
        if (pixel(x, y) == BACKGROUND) continue;
        if (run && run->last != x - 1 && gap) *gap = true;
        if (!run) run = Columns{x, x};
        run->last = x;
    }
    return run;
}

// Light-map entries 0–62 that differ from their neighbours.
inline void fill_light_map_fixture(unsigned seed = 7) {
    std::mt19937 random(seed);
    for (auto& e : light_map) e = static_cast<std::uint8_t>(random() % 63);
}
inline std::uint8_t light_entry(int column, int row) {
    return light_map[static_cast<std::size_t>((row & 255) * 256 + (column & 255))];
}

// A bump emblem of displacements within ±61 in both directions, rows 0–63;
// rows 64–255 stay 0.
inline void fill_bump_fixture(unsigned seed = 11) {
    std::mt19937 random(seed);
    bump_texture.fill(0);
    for (int i = 0; i < BUMP_EMBLEM_ROWS * BUMP_TABLE_COLUMNS; ++i) {
        const int dx = static_cast<int>(random() % 123) - 61;
        const int dy = static_cast<int>(random() % 123) - 61;
        bump_texture[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(dy * 256 + dx);
    }
}

// Two fillers give the same buffer on 2,000 random triangles in and around
// the view, each drawn over a random background: a filler that writes past
// its span, even bytes it only reads back, shows up.
template <class Fill, class Other>
void expect_same_pixels(Fill fill, Other other, std::uint8_t colour, std::uint16_t tint_flag) {
    std::mt19937 random(3);
    for (int i = 0; i < 2'000; ++i) {
        std::array<Corner, 3> corners;
        for (auto& c : corners)
            c = {static_cast<int>(random() % 400) - 40, static_cast<int>(random() % 220) - 10,
                 static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random())};
        for (auto& p : back_buffer) p = static_cast<std::uint8_t>(random());
        const FrameBuffer background = back_buffer;
        TriangleBlock first = block_of(corners, colour, tint_flag);
        fill(first);
        const FrameBuffer expected = back_buffer;
        back_buffer = background;
        TriangleBlock second = block_of(corners, colour, tint_flag);
        other(second);
        ASSERT_TRUE(back_buffer == expected) << "triangle " << i;
    }
}

// Names parameterised cases by their name field.
inline constexpr auto case_name = [](const auto& test_case) { return std::string(test_case.param.name); };

}  // namespace raster_test
