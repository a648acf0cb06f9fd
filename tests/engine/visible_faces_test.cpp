// Which frame faces are drawn and in which order: near, far and back-face
// tests, depth keys, and the stable radix sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "intro/engine/visible_faces.h"
#include "tests/engine/engine_support.h"

using namespace engine_test;

namespace {

struct ScreenCorner {
    std::int16_t x, y, depth;
};

// Appends a frame face with three projected corners of its own.
std::uint16_t add_frame_face(ScreenCorner a, ScreenCorner b, ScreenCorner c) {
    // Each face gets three vertices of its own, placed after those already in the work area, so
    // changing one face's depths cannot affect another.
    const std::uint16_t first = work_area.vertex_count;
    for (const ScreenCorner& s : {a, b, c})
        work_area.vertices[work_area.vertex_count++] = {s.x, s.depth, s.y, 0, 0, 0};
    FrameFace f{};
    f.vertex_a = static_cast<std::uint16_t>(first * 12);
    f.vertex_b = static_cast<std::uint16_t>((first + 1) * 12);
    f.vertex_c = static_cast<std::uint16_t>((first + 2) * 12);
    work_area.faces[work_area.face_count] = f;
    // Returns the new face's index, the number that build_visible_faces stores in the face field
    // of its entries.
    return work_area.face_count++;
}

// Counter-clockwise on the screen, so it passes the back-face test.
std::uint16_t add_face_with_depths(std::int16_t da, std::int16_t db, std::int16_t dc) {
    return add_frame_face({0, 0, da}, {0, 10, db}, {10, 0, dc});
}

struct DepthCase {
    const char* name;
    std::array<std::int16_t, 3> depths;
    bool visible;
    std::uint16_t key;
};

class DepthTest : public EngineTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, DropsOrKeys) {
    const DepthCase& c = GetParam();
    add_face_with_depths(c.depths[0], c.depths[1], c.depths[2]);
    build_visible_faces();
    // A dropped face leaves no entry, so the assertion has to stop the test before a key is read
    // from the wrong count.
    ASSERT_EQ(visible_list.count, c.visible ? 1 : 0);
    if (c.visible) {
        EXPECT_EQ(visible_list.entries[0].key, c.key);
    }
}

// The key is 49536 plus half the depth sum, floored: 300 and 301 both give 49686, 302 gives 49687,
// and −1 gives 49535 because the half rounds down, not toward zero. A sum of 15000 or more drops
// the face, and so does one flagged corner, even beside two far ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthTest,
    ::testing::Values(DepthCase{"sum_14999_passes", {5'000, 5'000, 4'999}, true, 57'035},
                      DepthCase{"sum_15000_dropped", {5'000, 5'000, 5'000}, false, 0},
                      DepthCase{"one_corner_near", {NEAR_FLAG, 5, 5}, false, 0},
                      DepthCase{"near_with_far_corners", {1'000, 1'000, NEAR_FLAG}, false, 0},
                      DepthCase{"sum_300", {100, 100, 100}, true, 49'686},
                      DepthCase{"sum_301", {100, 100, 101}, true, 49'686},
                      DepthCase{"sum_302", {100, 101, 101}, true, 49'687},
                      DepthCase{"sum_minus_1", {-1, 0, 0}, true, 49'535},
                      DepthCase{"nearest", {-389, -389, -389}, true, 48'952}),
    case_name);

struct CullCase {
    const char* name;
    std::array<ScreenCorner, 3> corners;
    std::uint16_t cull_back_faces;
    bool visible;
};

class CullTest : public EngineTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, KeepsCounterClockwiseFacesOnly) {
    const CullCase& c = GetParam();
    engine_settings.cull_back_faces = c.cull_back_faces;
    add_frame_face(c.corners[0], c.corners[1], c.corners[2]);
    build_visible_faces();
    EXPECT_EQ(visible_list.count, c.visible ? 1 : 0);
}

// With y pointing down, the cross product (b − a) × (c − a) is negative for a counter-clockwise
// face: corners (0, 0), (0, 10), (10, 0) give 0 × 0 − 10 × 10 = −100. Zero, a face seen edge-on,
// is dropped along with the positive ones while culling is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, CullTest,
    ::testing::Values(CullCase{"clockwise", {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, 1, false},
                      CullCase{"counter_clockwise", {{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}}, 1, true},
                      CullCase{"collinear", {{{0, 0, 0}, {5, 5, 0}, {10, 10, 0}}}, 1, false},
                      CullCase{"screen_wide", {{{0, 0, 0}, {0, 199, 0}, {319, 0, 0}}}, 1, true},
                      // Products beyond 32 bits: A = −2 × 30,000².
                      CullCase{"huge", {{{-30'000, -30'000, 0}, {-30'000, 30'000, 0}, {30'000, -30'000, 0}}}, 1, true},
                      CullCase{"clockwise_unculled", {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, 0, true},
                      CullCase{"collinear_unculled", {{{0, 0, 0}, {5, 5, 0}, {10, 10, 0}}}, 0, true},
                      // Only the value 1 turns the test on.
                      CullCase{"flag_2", {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, 2, true}),
    case_name);

// The face field is the index in the work area, not the position in the list, so the third face is
// still 2 after the second has been dropped.
TEST_F(EngineTest, VisibleFacesKeepWorkAreaOrderAndIndices) {
    add_face_with_depths(0, 0, 0);
    add_face_with_depths(5'000, 5'000, 5'000);  // dropped
    add_face_with_depths(3, 3, 3);
    build_visible_faces();
    ASSERT_EQ(visible_list.count, 2);
    EXPECT_EQ(visible_list.entries[0].face, 0);
    EXPECT_EQ(visible_list.entries[1].face, 2);
}

// Drawing runs from far to near, so the largest key comes first. The sums 300 and 301 share key
// 49686 and stay in the order they were added, though 301 is the farther; the face with sum −300
// has key 49386 and comes last.
TEST_F(EngineTest, SortPutsLargerSumsFirstAndKeepsTiesInListOrder) {
    const std::uint16_t s300 = add_face_with_depths(100, 100, 100);
    const std::uint16_t s301 = add_face_with_depths(100, 100, 101);
    const std::uint16_t s302 = add_face_with_depths(100, 101, 101);
    const std::uint16_t near = add_face_with_depths(-300, 0, 0);
    build_visible_faces();
    sort_visible_faces();
    const std::uint16_t order[] = {s302, s300, s301, near};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(visible_list.entries[static_cast<std::size_t>(i)].face, order[i]) << i;
}

// Covers lists from a single entry up to the full capacity. The test writes visible_list itself,
// so neither the fixture nor build_visible_faces is involved.
TEST(RadixSort, MatchesAStableSortByDescendingKey) {
    std::mt19937 random(5);
    for (int n : {1, 2, 17, 1'000, MAX_FRAME_FACES}) {
        visible_list.count = static_cast<std::uint16_t>(n);
        std::vector<VisibleFace> expected;
        for (int i = 0; i < n; ++i) {
            // Few distinct keys, so that ties are common; all 16 bits used.
            const auto key = static_cast<std::uint16_t>((random() % 64) * 1'031);
            // The face number is the original position, which makes entries with equal keys
            // distinguishable and so exposes a sort that swaps them. The largest key is 63 × 1031
            // = 64953, so none wraps past 16 bits.
            const VisibleFace e{static_cast<std::uint16_t>(i), key};
            visible_list.entries[static_cast<std::size_t>(i)] = e;
            expected.push_back(e);
        }
        std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key > b.key; });
        sort_visible_faces();
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(visible_list.entries[static_cast<std::size_t>(i)].face, expected[static_cast<std::size_t>(i)].face)
                << n << " at " << i;
            ASSERT_EQ(visible_list.entries[static_cast<std::size_t>(i)].key, expected[static_cast<std::size_t>(i)].key);
        }
    }
}

}  // namespace
