// Model records and normals: the integer root, face normals from the cross
// product, vertex normals from averages, and the fixed model table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "intro/engine/models.h"
#include "tests/engine/fixture_models.h"

using namespace engine_test;

namespace {

TEST(ApproxSqrt, SevenStepsFrom255) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1}, {2, 1}, {3, 2}, {65'025, 255}, {100'000'000, 10'029}, {1u << 30, 43'117}, {65'536, 256}, {21'675, 147},
    };
    for (auto [n, root] : cases) EXPECT_EQ(approx_sqrt(n), root) << n;
}

TEST(ApproxSqrt, WithinOneOfTheRootUpTo47Million) {
    for (std::uint32_t n = 1; n < 47'000'000; n += 9'973) {
        const double root = std::sqrt(static_cast<double>(n));
        EXPECT_LE(std::abs(static_cast<double>(approx_sqrt(n)) - root), 1.0) << n;
    }
}

struct FaceCase {
    const char* name;
    Point a, b, c;
    std::array<std::int16_t, 3> normal;  // x, y, z
};

class FaceNormal : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceNormal, IsTheCrossProductScaledBy256OverTheRoot) {
    const FaceCase& c = GetParam();
    FixtureBlock block;
    const Model m = block.add_model({c.a, c.b, c.c}, {{0, 1, 2}});
    compute_face_normals(m);
    const Face& f = block.face(m, 0);
    EXPECT_EQ((std::array<std::int16_t, 3>{f.normal_x, f.normal_y, f.normal_z}), c.normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceNormal,
    ::testing::Values(
        FaceCase{"unit", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 256}},
        // N = (1, 1, 0): s = 2, r = 1, so the normal is longer than 256.
        FaceCase{"short_diagonal", {0, 0, 0}, {0, 0, 1}, {1, -1, 0}, {256, 256, 0}},
        FaceCase{"collinear", {0, 0, 0}, {5, 5, 5}, {10, 10, 10}, {0, 0, 0}},
        // N = (0, 0, 32768): s = 2^30, where the root overshoots to 43,117.
        FaceCase{"large", {0, 0, 0}, {256, 0, 0}, {0, 128, 0}, {0, 0, 194}},
        // N = (7, −21, 6), root 22: −244.36 truncates toward zero.
        FaceCase{"skew", {0, 0, 0}, {3, 1, 0}, {0, 2, 7}, {81, -244, 69}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(VertexNormal, OppositeFacesCancelToZero) {
    FixtureBlock block;
    const Model m = block.add_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
    compute_face_normals(m);
    compute_vertex_normals(m);
    const Vertex& v = block.vertex(m, 0);
    EXPECT_EQ(block.face(m, 1).normal_z, -256);
    EXPECT_EQ((std::array{v.normal_x, v.normal_y, v.normal_z}), (std::array<std::int16_t, 3>{0, 0, 0}));
}

TEST(VertexNormal, OneFaceGives251AlongItsNormal) {
    FixtureBlock block;
    const Model m = block.add_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    compute_face_normals(m);
    compute_vertex_normals(m);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(block.vertex(m, i).normal_z, 251) << i;
}

TEST(VertexNormal, AveragesEveryFaceThatNamesItOnce) {
    // Vertex 0 is named by three faces with normals +X, +Y, +Z (one names it
    // twice and still counts once): averages (85, 85, 85), root 147, and
    // 85 × 251 / 147 = 145.
    FixtureBlock block;
    const Model m = block.add_model({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}},
                                    {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}});
    compute_face_normals(m);
    ASSERT_EQ(block.face(m, 0).normal_x, 256);
    ASSERT_EQ(block.face(m, 1).normal_y, 256);
    ASSERT_EQ(block.face(m, 2).normal_z, 256);
    // Name vertex 0 twice in face 2; its normal is unchanged.
    block.face(m, 2).vertex_b = 0;
    compute_vertex_normals(m);
    const Vertex& v = block.vertex(m, 0);
    EXPECT_EQ((std::array{v.normal_x, v.normal_y, v.normal_z}), (std::array<std::int16_t, 3>{145, 145, 145}));
    // Vertex 4 is used by no face: a zero normal.
    EXPECT_EQ(block.vertex(m, 4).normal_x, 0);
}

TEST(VertexNormal, CubeCornersPointOutward) {
    FixtureBlock block;
    const Model m = block.add_cube(20);
    compute_face_normals(m);
    compute_vertex_normals(m);
    for (int i = 0; i < 8; ++i) {
        const Vertex& v = block.vertex(m, i);
        EXPECT_GT(v.normal_x * v.x, 0) << i;
        EXPECT_GT(v.normal_y * v.y, 0) << i;
        EXPECT_GT(v.normal_z * v.z, 0) << i;
    }
    for (int j = 0; j < 12; ++j) {
        const Face& f = block.face(m, j);
        EXPECT_EQ(std::abs(f.normal_x) + std::abs(f.normal_y) + std::abs(f.normal_z), 256) << j;
    }
}

// The sixteen tables lie end to end in the stated order and fill the block.
TEST(ModelTable, TablesFollowOneAnotherWithoutGapsUpTo61004) {
    struct Table {
        std::uint32_t start, bytes;
    };
    std::vector<Table> tables;
    for (const Model& m : model_table) {
        tables.push_back({m.vertices, m.vertex_count * 12u});
        tables.push_back({m.faces, m.face_count * 20u});
        if (m.morph_target) tables.push_back({m.morph_target, m.vertex_count * 6u});
    }
    std::sort(tables.begin(), tables.end(), [](auto& a, auto& b) { return a.start < b.start; });
    std::uint32_t end = 0;
    for (const auto& t : tables) {
        EXPECT_EQ(t.start, end);
        end = t.start + t.bytes;
    }
    EXPECT_EQ(end, 61'004u);
    EXPECT_EQ(model(MODEL_LANTERN).vertex_count * sizeof(Vertex), 4'428u);
}

}  // namespace
