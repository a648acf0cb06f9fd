// The fast fillers against the plain per-pixel walk, buffer for buffer, on
// many random triangles: small and large ones, ones far off screen whose
// edge steps wrap, slivers whose edges cross, and ones with corners on
// shared rows and columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "intro/raster/fill_bump.h"
#include "intro/raster/fill_flat.h"
#include "intro/raster/fill_light_map.h"
#include "tests/raster/raster_support.h"
#include "tests/raster/reference_fill.h"

using namespace raster_test;

namespace {

// The numeric values enter the seed in the test below, so reordering or inserting shapes changes
// which triangles the later cases draw.
enum class Shape { on_screen, small, far_off, sliver, shared_rows };

// One row of the test matrix. A tint_flag of 1 turns the flat rule from painting into tinting; the
// two mapped rules ignore it in the reference.
struct CheckCase {
    const char* name;
    reference::Rule rule;
    std::uint16_t tint_flag;
    Shape shape;
};

// Corners come back unsorted, in the order drawn. Every value is taken from the one generator, so
// adding or removing a draw shifts all triangles after it.
std::array<Corner, 3> random_corners(std::mt19937& random, Shape shape) {
    // Both ends are included: in(-20, 340) picks among 361 values. It needs low <= high, or the
    // modulus is wrong.
    const auto in = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    // Any 16-bit value: the high byte is the whole texel, the low byte its fraction.
    const auto uv = [&] { return static_cast<std::uint16_t>(random()); };
    std::array<Corner, 3> c;
    switch (shape) {
        case Shape::on_screen:
            for (auto& k : c) k = {in(-20, 340), in(0, 200), uv(), uv()};
            break;
        // All three corners lie within 12 columns and rows of one centre, so no two are more than
        // 24 apart on either axis.
        case Shape::small: {
            const int x = in(-10, 330), y = in(10, 190);
            for (auto& k : c) k = {x + in(-12, 12), y + in(-12, 12), uv(), uv()};
            break;
        }
        // Differences reach 60,000, while edge steps already wrap in 32 bits once a difference
        // passes 32,767.
        case Shape::far_off:
            for (auto& k : c) k = {in(-30'000, 30'000), in(-30'000, 30'000), uv(), uv()};
            break;
        case Shape::sliver: {
            // Nearly collinear: the truncated edges cross near the corners.
            const int x0 = in(-50, 370), y0 = in(-20, 220), dx = in(-300, 300), dy = in(1, 200);
            // The middle corner sits t percent of the way down the line, moved by at most 2
            // columns. Division truncates, so with dy = 1 it always lands on the top row and gives
            // a flat top.
            const int t = in(1, 99);
            c[0] = {x0, y0, uv(), uv()};
            c[1] = {x0 + dx * t / 100 + in(-2, 2), y0 + dy * t / 100, uv(), uv()};
            c[2] = {x0 + dx, y0 + dy, uv(), uv()};
            break;
        }
        case Shape::shared_rows: {
            // Three corners choose between two rows, so at least two share one: flat tops, flat
            // bottoms and one-row triangles all turn up.
            const int rows[2] = {in(0, 200), in(0, 200)};
            const int columns[2] = {in(-20, 340), in(-20, 340)};
            for (auto& k : c)
                k = {random() % 3 == 0 ? columns[random() % 2] : in(-20, 340), rows[random() % 2], uv(), uv()};
            // Half of the time one corner leaves for a row of its own, which mixes ordinary
            // triangles with shared columns in.
            if (random() % 2) c[random() % 3].y = in(0, 200);
            break;
        }
    }
    return c;
}

// ORROW_REFERENCE_TRIANGLES raises the count for a longer local run.
int triangles_per_case() {
    // Text that is no number, zero and negative values all fall back to 3,000.
    const char* n = std::getenv("ORROW_REFERENCE_TRIANGLES");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 3'000;
}

class ReferenceCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ReferenceCheck, FastFillerGivesTheReferencePixels) {
    const CheckCase& c = GetParam();
    // A fixed seed per case makes failures repeatable; bump_small, for example, gets 1 × 31 + 2 ×
    // 7 + 0 = 45.
    std::mt19937 random(static_cast<unsigned>(c.shape) * 31 + static_cast<unsigned>(c.rule) * 7 + c.tint_flag);
    fill_light_map_fixture();
    fill_bump_fixture();
    // Keeps its contents from one case to the next, but round 0 of the loop overwrites it before
    // use.
    static FrameBuffer expected;
    int drew = 0;
    for (int i = 0, n = triangles_per_case(); i < n; ++i) {
        // A fresh random background now and then, so that tints have low bits to keep.
        if (i % 200 == 0) {
            // Both buffers must restart from the same bytes. Between restarts up to 200 triangles
            // pile up in each, so a tint also works on pixels drawn earlier.
            for (auto& p : back_buffer) p = static_cast<std::uint8_t>(random());
            expected = back_buffer;
        }
        const auto corners = random_corners(random, c.shape);
        TriangleBlock t = block_of(corners, static_cast<std::uint8_t>(random()), c.tint_flag,
                                   static_cast<std::uint16_t>(random()));
        int written = 0;
        // A pixel outside the reference's permitted rows throws, and the case stops here with the
        // triangle's number.
        ASSERT_NO_THROW(written = reference::fill(t, c.rule, expected)) << "triangle " << i;
        if (written > 0) ++drew;
        switch (c.rule) {
            case reference::Rule::flat: fill_flat_triangle(t); break;
            case reference::Rule::light_map: fill_light_map_triangle(t); break;
            case reference::Rule::bump: fill_bump_triangle(t); break;
        }
        // The whole buffer is compared, so stray writes outside the triangle count too. The search
        // below needs no end check because a difference is known to exist.
        if (back_buffer != expected) {
            int first = 0;
            while (back_buffer[static_cast<std::size_t>(first)] == expected[static_cast<std::size_t>(first)]) ++first;
            FAIL() << "triangle " << i << " (" << corners[0].x << "," << corners[0].y << ") (" << corners[1].x << ","
                   << corners[1].y << ") (" << corners[2].x << "," << corners[2].y << "): first difference at column "
                   << first % 320 << " row " << first / 320;
        }
    }
    // The shapes are chosen so that most triangles draw something.
    EXPECT_GT(drew, 300);
}

using reference::Rule;
INSTANTIATE_TEST_SUITE_P(
    Random, ReferenceCheck,
    ::testing::Values(
        CheckCase{"paint_on_screen", Rule::flat, 0, Shape::on_screen},
        CheckCase{"paint_far_off", Rule::flat, 0, Shape::far_off},
        CheckCase{"paint_sliver", Rule::flat, 0, Shape::sliver},
        CheckCase{"tint_small", Rule::flat, 1, Shape::small},
        CheckCase{"tint_shared_rows", Rule::flat, 1, Shape::shared_rows},
        CheckCase{"light_map_on_screen", Rule::light_map, 0, Shape::on_screen},
        CheckCase{"light_map_small", Rule::light_map, 0, Shape::small},
        CheckCase{"light_map_far_off", Rule::light_map, 0, Shape::far_off},
        CheckCase{"light_map_sliver", Rule::light_map, 0, Shape::sliver},
        CheckCase{"light_map_shared_rows", Rule::light_map, 0, Shape::shared_rows},
        CheckCase{"bump_on_screen", Rule::bump, 0, Shape::on_screen},
        CheckCase{"bump_small", Rule::bump, 0, Shape::small},
        CheckCase{"bump_far_off", Rule::bump, 0, Shape::far_off},
        CheckCase{"bump_sliver", Rule::bump, 0, Shape::sliver},
        CheckCase{"bump_shared_rows", Rule::bump, 0, Shape::shared_rows}),
    case_name);

}  // namespace
