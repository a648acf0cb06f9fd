// The shared walk, seen through the flat filler: which rows and columns a
// triangle covers, the edge steps, the split, clipping and rejection.
#include <gtest/gtest.h>

#include <algorithm>

#include "intro/raster/edge_walk.h"
#include "intro/raster/fill_flat.h"
#include "tests/raster/raster_support.h"

using namespace raster_test;

namespace {

struct StepCase {
    std::int32_t d, h, expected;
};

TEST(EdgeStep, SixteenSixteenTruncatedTowardZero) {
    const StepCase cases[] = {
        {40, 70, 37'449},     // long edge of the (10,20) (100,30) (50,90) triangle
        {90, 10, 589'824},    // its short edge above the split
        {-50, 60, -54'613},   // and below: toward zero, not −54,614
        {1, 3, 21'845},
        {-1, 3, -21'845},
        {32'767, 1, 32'767 * 65'536},
        {32'768, 1, INT32_MIN},     // d × 65,536 wraps in 32 bits
        {-40'000, 2, 836'763'648},      // −40,000 × 65,536 wraps to 1,673,527,296
    };
    for (const auto& c : cases) EXPECT_EQ(edge_step(c.d, c.h), c.expected) << c.d << "/" << c.h;
}

struct RowCase {
    int y;
    std::optional<Columns> run;
};

struct FlatShapeCase {
    const char* name;
    std::array<Corner, 3> corners;
    int first_row, end_row;           // rows first_row … end_row − 1 are drawn, no others
    std::vector<RowCase> rows;
};

class FlatShape : public ::testing::TestWithParam<FlatShapeCase> {};

TEST_P(FlatShape, CoversExactlyTheListedColumnsInEveryCornerOrder) {
    const FlatShapeCase& c = GetParam();
    std::array<int, 3> order{0, 1, 2};
    do {
        clear_to_background();
        TriangleBlock t = block_of({c.corners[static_cast<std::size_t>(order[0])],
                                    c.corners[static_cast<std::size_t>(order[1])],
                                    c.corners[static_cast<std::size_t>(order[2])]},
                                   0x40);
        fill_flat_triangle(t);
        for (int y = 0; y < 200; ++y) {
            bool gap = false;
            const auto run = written_run(y, &gap);
            EXPECT_FALSE(gap) << "row " << y;
            EXPECT_EQ(run.has_value(), y >= c.first_row && y < c.end_row) << "row " << y;
        }
        for (const auto& r : c.rows) EXPECT_EQ(written_run(r.y), r.run) << c.name << " row " << r.y;
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FlatShape,
    ::testing::Values(
        FlatShapeCase{"split", {{{10, 20}, {100, 30}, {50, 90}}}, 20, 90,
                      {{20, Columns{10, 10}}, {21, Columns{10, 19}}, {22, Columns{11, 28}}, {23, Columns{11, 37}},
                       {87, Columns{48, 52}}, {88, Columns{48, 51}}, {89, Columns{49, 50}}, {90, std::nullopt}}},
        FlatShapeCase{"flat_top", {{{100, 50}, {20, 50}, {60, 60}}}, 50, 60,
                      {{50, Columns{20, 100}}, {51, Columns{24, 96}}, {59, Columns{56, 64}}, {60, std::nullopt}}},
        FlatShapeCase{"above_the_view", {{{0, 10}, {30, 10}, {0, 20}}}, 16, 20,
                      {{15, std::nullopt}, {16, Columns{0, 12}}, {17, Columns{0, 9}}, {18, Columns{0, 6}}, {19, Columns{0, 3}}}},
        // Rows 30–32 lie wholly left of column 0.
        FlatShapeCase{"clipped_both_sides", {{{-200, 30}, {500, 40}, {150, 60}}}, 33, 60,
                      {{32, std::nullopt}, {33, Columns{0, 10}}, {40, Columns{0, 319}}, {59, Columns{138, 167}}}},
        FlatShapeCase{"below_the_view", {{{100, 170}, {140, 175}, {120, 250}}}, 170, 184, {}}),
    case_name);

struct RejectCase {
    const char* name;
    std::array<Corner, 3> corners;
};

class Rejected : public ::testing::TestWithParam<RejectCase> {};

TEST_P(Rejected, DrawsNothing) {
    clear_to_background();
    TriangleBlock t = block_of(GetParam().corners, 0x40);
    fill_flat_triangle(t);
    EXPECT_TRUE(std::all_of(back_buffer.begin(), back_buffer.end(), [](auto p) { return p == BACKGROUND; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rejected,
    ::testing::Values(RejectCase{"one_row", {{{10, 100}, {200, 100}, {90, 100}}}},
                      RejectCase{"left_of_column_0", {{{-10, 20}, {-1, 90}, {-300, 60}}}},
                      RejectCase{"right_of_column_319", {{{320, 20}, {400, 90}, {1000, 60}}}},
                      RejectCase{"top_row_184", {{{10, 184}, {100, 200}, {50, 300}}}},
                      RejectCase{"bottom_row_15", {{{10, -50}, {100, 15}, {50, 0}}}},
                      // Passes the rejection, but its only rows lie above the view
                      // and its bottom row is never drawn.
                      RejectCase{"bottom_row_16", {{{10, 0}, {100, 16}, {50, 8}}}}),
    case_name);

TEST(EdgeWalk, SplitKeepsTheTruncatedUpperPosition) {
    // The upper step, a third of a column, truncates to 21,845: after three
    // rows the short edge stands at 200 + 65,535/65,536, column 200, not at
    // the middle corner's column 201, and it goes on from there.
    clear_to_background();
    TriangleBlock t = block_of({{{200, 20}, {201, 23}, {100, 123}}}, 0x10);
    fill_flat_triangle(t);
    EXPECT_EQ(written_run(23), (Columns{197, 200}));
    // One row on: long edge 200 − 4 × 63,627/65,536, short edge 200.99… − 66,191/65,536.
    EXPECT_EQ(written_run(24), (Columns{196, 199}));
}

}  // namespace
