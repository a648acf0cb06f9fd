// The generated art against the formats and invariants its readers rely on:
// model tables and their geometry, light map, bump emblem, palettes,
// overlays, the finale's monogram and the end screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "intro/assets/assets.h"

namespace {

// ---- model data ----------------------------------------------------------

// A model's tables as the generator placed them, with its number.
struct PlacedModel {
    // Numbers run from 1, while model_layout is indexed from 0.
    int number;
    // Byte offset of the vertex table in model_data. Each vertex takes 12 bytes: three coordinate
    // words and three normal words.
    int vertices;
    int vertex_count;
    // Byte offset of the face table. Each face takes 20 bytes: three corner words, a colour word,
    // three normal words and three texture words.
    int faces;
    int face_count;
    // Byte offset of the second set of coordinates, 6 bytes a vertex. Offset 0 can stand for none
    // because the block begins with a vertex table.
    int morph;  // 0: none
};

// In the order the tables follow one another in the block.
const std::vector<PlacedModel> BLOCK_ORDER = [] {
    std::vector<PlacedModel> v;
    for (int n = 1; n <= MODEL_COUNT; ++n) {
        const ModelLayout& l = model_layout[static_cast<std::size_t>(n - 1)];
        v.push_back({n, l.vertices, l.vertex_count, l.faces, l.face_count, l.morph_target});
    }
    // Model numbers need not follow the order of the data, so the tables are sorted by offset. The
    // gap test walks this list and relies on that order.
    std::sort(v.begin(), v.end(), [](const PlacedModel& a, const PlacedModel& b) { return a.vertices < b.vertices; });
    return v;
}();

// Looks a model up by its number, not by its place in the sorted list. The reference stays good
// for the whole run, because BLOCK_ORDER is never changed after it is built; ModelView keeps it.
// An unknown number throws.
const PlacedModel& layout(int number) {
    for (const PlacedModel& m : BLOCK_ORDER) {
        if (m.number == number) return m;
    }
    throw std::out_of_range("model number");
}

// The copy through memcpy avoids a misaligned or wrongly typed read of the block. The two bytes
// are taken in the byte order of the host.
std::int16_t word_at(int offset) {
    std::int16_t w;
    std::memcpy(&w, model_data + offset, 2);
    return w;
}

// The unsigned twin of word_at, for offsets and packed pairs: a word with its top bit set must not
// turn negative when it is widened to int.
std::uint16_t uword_at(int offset) {
    std::uint16_t w;
    std::memcpy(&w, model_data + offset, 2);
    return w;
}

// 64 bits are needed for the squares. With coordinates up to 240, two edges differ by up to 480 on
// an axis, a cross product component can reach 2 * 480 * 480 = 460,800, and its square no longer
// fits in 32 bits.
struct Point {
    std::int64_t x, y, z;
};

Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The order of the arguments sets the sign: x axis by y axis gives (0, 0, 1), and swapped it gives
// (0, 0, -1). The winding tests depend on it.
Point cross(Point u, Point v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
std::int64_t dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The stored data of one model, read field by field (X, Z, Y storage order).
struct ModelView {
    const PlacedModel& m;
    explicit ModelView(int number) : m(layout(number)) {}

    // Puts the stored X, Z, Y into x, y, z, which is why the word at +4 comes before the one at
    // +2. For a table at 100, vertex 2 starts at byte 124, with x at 124, z at 126 and y at 128.
    Point vertex(int i) const {
        int o = m.vertices + 12 * i;
        return {word_at(o), word_at(o + 4), word_at(o + 2)};
    }
    // Entry i belongs to vertex i. Call it only when m.morph is not 0; otherwise it would read the
    // start of the block as if it were a morph table.
    Point morph_target(int i) const {
        int o = m.morph + 6 * i;
        return {word_at(o), word_at(o + 4), word_at(o + 2)};
    }
    // Word w of face f: 0 to 2 are the corners, 3 the colour, 4 to 6 the normal, 7 to 9 the
    // texture coordinates of the three corners.
    int face_word(int f, int w) const { return uword_at(m.faces + 20 * f + 2 * w); }
    // A corner is stored as a byte offset into the vertex table, so 36 means vertex 3. The
    // division would hide an offset that is not a multiple of 12; the first EachModel test checks
    // for that on the raw word.
    int corner(int f, int k) const { return face_word(f, k) / 12; }
    // Not scaled to unit length: it is twice the face's area long, and zero when the corners
    // coincide or lie on one line. Its direction follows the order of the corners.
    Point face_normal(int f) const {
        Point a = vertex(corner(f, 0)), b = vertex(corner(f, 1)), c = vertex(corner(f, 2));
        return cross(b - a, c - a);
    }
};

std::vector<int> all_models() {
    std::vector<int> v;
    for (const PlacedModel& m : BLOCK_ORDER) v.push_back(m.number);
    return v;
}

// Plates without depth: they enclose no volume and are left out of the SolidModel tests. They have
// a test of their own for their plane and direction.
const std::set<int> FLAT_MODELS{11, 12, 13, 16};
// Models whose surface has no opening. The list is checked both ways: a model in it must have no
// open edge, and a solid model missing from it must have at least one.
const std::set<int> CLOSED_MODELS{3, 6, 7, 8, 10, 14, 15};

// Carries the expected offset from table to table. A first model with 8 vertices, 12 faces and no
// morph table would have its faces at 96 and the next model at 96 + 240 = 336; a morph table would
// push both on by 48.
TEST(ModelData, TablesFollowEachOtherWithoutGapsToTheEndOfTheBlock) {
    int expected = 0;
    for (const PlacedModel& m : BLOCK_ORDER) {
        EXPECT_EQ(m.vertices, expected) << "model " << m.number;
        expected = m.vertices + 12 * m.vertex_count;
        if (m.morph != 0) {
            EXPECT_EQ(m.morph, expected) << "model " << m.number;
            expected = m.morph + 6 * m.vertex_count;
        }
        EXPECT_EQ(m.faces, expected) << "model " << m.number;
        expected = m.faces + 20 * m.face_count;
    }
    // After the last face table the running offset must be the size of the block, so no bytes are
    // left over at the end either.
    EXPECT_EQ(expected, static_cast<int>(MODEL_DATA_BYTES));
    EXPECT_EQ(sizeof(model_data), MODEL_DATA_BYTES);
}

class EachModel : public ::testing::TestWithParam<int> {};

TEST_P(EachModel, CornersAreVertexOffsetsInsideTheTableAndEveryVertexIsUsed) {
    ModelView v(GetParam());
    std::vector<bool> used(static_cast<std::size_t>(v.m.vertex_count), false);
    for (int f = 0; f < v.m.face_count; ++f) {
        for (int k = 0; k < 3; ++k) {
            int offset = v.face_word(f, k);
            // Both checks are fatal because the offset is used as an index into used just below.
            // No lower bound is needed, as face_word reads unsigned words.
            ASSERT_EQ(offset % 12, 0) << "face " << f;
            ASSERT_LT(offset, 12 * v.m.vertex_count) << "face " << f;
            used[static_cast<std::size_t>(offset / 12)] = true;
        }
    }
    // A vertex that no face refers to would pass the offset checks unnoticed, hence the second
    // pass.
    for (int i = 0; i < v.m.vertex_count; ++i) EXPECT_TRUE(used[static_cast<std::size_t>(i)]) << "vertex " << i;
}

// The normal slots are words 3 to 5 of a vertex and words 4 to 6 of a face. They take up space in
// the records but must hold nothing in the stored data.
TEST_P(EachModel, StoredNormalsAreZero) {
    ModelView v(GetParam());
    for (int i = 0; i < v.m.vertex_count; ++i) {
        for (int w = 3; w < 6; ++w) ASSERT_EQ(word_at(v.m.vertices + 12 * i + 2 * w), 0) << "vertex " << i;
    }
    for (int f = 0; f < v.m.face_count; ++f) {
        for (int w = 4; w < 7; ++w) ASSERT_EQ(v.face_word(f, w), 0) << "face " << f;
    }
}

TEST_P(EachModel, CoordinatesStayWithin240) {
    ModelView v(GetParam());
    auto in_range = [](Point p) {
        return std::abs(p.x) <= 240 && std::abs(p.y) <= 240 && std::abs(p.z) <= 240;
    };
    for (int i = 0; i < v.m.vertex_count; ++i) {
        EXPECT_TRUE(in_range(v.vertex(i))) << "vertex " << i;
        // Models without a morph table have offset 0 here, and reading targets for them would only
        // test unrelated data.
        if (v.m.morph != 0) {
            EXPECT_TRUE(in_range(v.morph_target(i))) << "morph " << i;
        }
    }
}

TEST_P(EachModel, ColoursArePaletteBasesWithAnEmptyModeByte) {
    ModelView v(GetParam());
    for (int f = 0; f < v.m.face_count; ++f) {
        // The whole word is compared, so the high byte has to be 0 as well: colour 128 with a high
        // byte of 1 reads as 384 and fails. The bases are starts of 64-entry palette ramps; the
        // ramp at 64 is not allowed.
        int colour = v.face_word(f, 3);
        EXPECT_TRUE(colour == 0 || colour == 128 || colour == 192) << "face " << f << ": " << colour;
    }
}

// approx_sqrt is within one of the root only below about 47,000,000, and a
// face's normal is its cross product over that root.
TEST_P(EachModel, FaceCrossProductsStayInTheAccurateRangeOfTheRoot) {
    ModelView v(GetParam());
    for (int f = 0; f < v.m.face_count; ++f) {
        Point n = v.face_normal(f);
        // The limit on coordinates does not ensure this by itself. A right-angled face with legs
        // of 82 has a normal of length 6,724 and a square of 45,212,176, which passes; legs of 83
        // give 47,458,321, which does not.
        EXPECT_LT(dot(n, n), 47'000'000) << "face " << f;
    }
}

// A face without area has no direction, so tests that look at normals have to allow for it. Fixing
// the count at two for model 11 keeps that exception from spreading.
TEST_P(EachModel, OnlyModel11HasZeroAreaFacesAndExactlyTwo) {
    ModelView v(GetParam());
    int zero = 0;
    for (int f = 0; f < v.m.face_count; ++f) {
        Point n = v.face_normal(f);
        if (n.x == 0 && n.y == 0 && n.z == 0) ++zero;
    }
    EXPECT_EQ(zero, GetParam() == 11 ? 2 : 0);
}

// Every edge of a consistently wound mesh runs once each way between the
// two faces that share it; an open edge runs one way only.
// Solid models: everything but the flat plates.
class SolidModel : public ::testing::TestWithParam<int> {};

TEST_P(SolidModel, FacesAreWoundConsistently) {
    ModelView v(GetParam());
    // Counts edges by direction. Face 0, 1, 2 enters 0-1, 1-2 and 2-0; a neighbour across 1-2 must
    // enter 2-1. If it enters 1-2 again, the count is 2 and one of the two faces is turned over.
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < v.m.face_count; ++f) {
        for (int k = 0; k < 3; ++k) ++directed[{v.corner(f, k), v.corner(f, (k + 1) % 3)}];
    }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " runs the same way twice";
        // Edges are matched by vertex number, not by position. Two vertices stored at the same
        // place therefore leave an open edge, even where the surface looks joined.
        if (!directed.count({edge.second, edge.first})) ++open;
    }
    if (CLOSED_MODELS.count(GetParam())) {
        EXPECT_EQ(open, 0);
    } else {
        EXPECT_GT(open, 0) << "a model listed as open has no opening";
    }
}

// With N = (Pb - Pa) x (Pc - Pa), faces of a body point outward when the
// sum of Pa . N over the faces (six times the enclosed volume, taken from
// the centre of the vertices) is positive.
TEST_P(SolidModel, FaceNormalsPointOutOfTheBody) {
    ModelView v(GetParam());
    Point c{0, 0, 0};
    for (int i = 0; i < v.m.vertex_count; ++i) {
        Point p = v.vertex(i);
        c = {c.x + p.x, c.y + p.y, c.z + p.z};
    }
    // The division drops fractions, so the centre may be off by less than a unit on each axis. On
    // a closed body the sum is the same from any point; on an open one it depends on the point
    // chosen.
    c = {c.x / v.m.vertex_count, c.y / v.m.vertex_count, c.z / v.m.vertex_count};
    std::int64_t volume6 = 0;
    // Corner 0 serves as the point on the face, and any corner would give the same product because
    // the normal is at right angles to the face. The normal itself does not change when the centre
    // is moved.
    for (int f = 0; f < v.m.face_count; ++f) volume6 += dot(v.vertex(v.corner(f, 0)) - c, v.face_normal(f));
    EXPECT_GT(volume6, 0);
}

// The engine keeps a face when A = (xb-xa)(yc-ya) - (yb-ya)(xc-xa) < 0 on
// the screen: a face turned towards the eye must give that, one turned away
// the opposite, for the model at rest in front of the viewer.
class ClosedModel : public ::testing::TestWithParam<int> {};

// Works out in two independent ways whether a face looks at the eye, from its normal in space and
// from its area on the screen, and demands that the signs agree. It covers closed models only.
TEST_P(ClosedModel, FacesTurnedToTheViewerPassTheBackFaceTest) {
    ModelView v(GetParam());
    const double distance = 400.0;
    // the satellite lies 200 units out; look at it from 400 units before it
    const double shift = GetParam() == 10 ? -200.0 : 0.0;
    auto project = [&](Point p) {
        // Depth as seen from the eye. For models around the origin, coordinates within 240 keep it
        // at 160 or more, so the division below is sound. A point at depth 400 is drawn at one
        // pixel a unit.
        double w = static_cast<double>(p.z) + shift + distance;
        return std::pair<double, double>{160.0 + static_cast<double>(p.x) * distance / w,
                                         100.0 + static_cast<double>(p.y) * distance / w};
    };
    int seen = 0;
    for (int f = 0; f < v.m.face_count; ++f) {
        Point a = v.vertex(v.corner(f, 0));
        Point n = v.face_normal(f);
        // The eye sits on the z axis, at -400 for most models and at -200 for model 10, whose
        // vertices lie near z = 200.
        double eye_z = -distance - shift;
        // The dot product of the normal with the line from corner a to the eye: positive when the
        // eye is on the side the normal points to. Corners (0,0,0), (0,10,0), (10,0,0) give a
        // normal of z = -100 and a value of 40,000 from z = -400. On the screen the area is then 0
        // * 0 - 10 * 10 = -100, so the face is kept.
        double towards = -static_cast<double>(n.x * a.x) - static_cast<double>(n.y * a.y) +
                         static_cast<double>(n.z) * (eye_z - static_cast<double>(a.z));
        auto [xa, ya] = project(a);
        auto [xb, yb] = project(v.vertex(v.corner(f, 1)));
        auto [xc, yc] = project(v.vertex(v.corner(f, 2)));
        double area = (xb - xa) * (yc - ya) - (yb - ya) * (xc - xa);
        // A face seen edge-on projects to a line. The sign of its area would be rounding noise, so
        // it is counted on neither side.
        if (std::abs(towards) < 1e-6) continue;
        if (towards > 0) {
            EXPECT_LT(area, 0) << "face " << f << " faces the viewer but would be dropped";
            ++seen;
        } else {
            EXPECT_GE(area, 0) << "face " << f << " faces away but would be drawn";
        }
    }
    // Without this the test would pass if the loop had skipped or turned away every face.
    EXPECT_GT(seen, 0);
}

// Puts the model number into the test name. The default would be the index in the parameter list,
// which follows the block and not the model numbers. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
std::string model_name(const ::testing::TestParamInfo<int>& model) {
    return "model_" + std::to_string(model.param);
}

std::vector<int> solid_models() {
    std::vector<int> v;
    for (int number : all_models()) {
        if (!FLAT_MODELS.count(number)) v.push_back(number);
    }
    return v;
}

// The three suites nest: EachModel runs on every model, SolidModel on those that are not flat,
// ClosedModel on those without an opening.
INSTANTIATE_TEST_SUITE_P(Models, EachModel, ::testing::ValuesIn(all_models()), model_name);
INSTANTIATE_TEST_SUITE_P(Models, SolidModel, ::testing::ValuesIn(solid_models()), model_name);
INSTANTIATE_TEST_SUITE_P(Models, ClosedModel, ::testing::ValuesIn(std::vector<int>(CLOSED_MODELS.begin(), CLOSED_MODELS.end())),
                         model_name);

TEST(ModelData, FlatPlatesLieInTheScreenPlaneAllTurnedTheSameWay) {
    for (int number : FLAT_MODELS) {
        ModelView v(number);
        for (int i = 0; i < v.m.vertex_count; ++i) EXPECT_EQ(v.vertex(i).z, 0) << "model " << number;
        // stored turned over: the scenes turn them half round before use
        for (int f = 0; f < v.m.face_count; ++f) {
            Point n = v.face_normal(f);
            // The zero-area faces of model 11 have no direction and would fail the check below.
            if (n.x == 0 && n.y == 0 && n.z == 0) continue;
            // For an eye at negative z, a normal with positive z points away from the viewer, so
            // as stored these faces would be dropped by the back-face test.
            EXPECT_GT(n.z, 0) << "model " << number << " face " << f;
        }
    }
}

TEST(ModelData, FaceColoursOfTheModelsThatFixThem) {
    struct Case {
        int number;
        std::set<int> colours;
    };
    const Case cases[] = {{4, {128}}, {5, {128}}, {9, {0, 128}}, {10, {192}},
                          {14, {128}}, {15, {0}}, {16, {128}}};
    for (const Case& c : cases) {
        ModelView v(c.number);
        std::set<int> seen;
        for (int f = 0; f < v.m.face_count; ++f) seen.insert(v.face_word(f, 3));
        // Comparing sets works both ways: no other colour may occur, and each listed one must.
        // Model 9 has to use both 0 and 128.
        EXPECT_EQ(seen, c.colours) << "model " << c.number;
    }
}

TEST(ModelData, CubesHaveTheirHalfSizeAndShowTheEmblemOncePerFace) {
    for (auto [number, half] : {std::pair{14, 20}, std::pair{15, 40}}) {
        ModelView v(number);
        for (int i = 0; i < v.m.vertex_count; ++i) {
            Point p = v.vertex(i);
            EXPECT_TRUE(std::abs(p.x) == half && std::abs(p.y) == half && std::abs(p.z) == half);
        }
        for (int f = 0; f < v.m.face_count; ++f) {
            int u[3], t[3];
            for (int k = 0; k < 3; ++k) {
                // The low byte is u and the high byte the row: 16128 is 63 * 256 + 0, so u = 0 and
                // t = 63.
                int uv = v.face_word(f, 7 + k);
                u[k] = uv & 0xFF;
                t[k] = uv >> 8;
                ASSERT_TRUE(u[k] == 0 || u[k] == 63) << "face " << f;
                ASSERT_TRUE(t[k] == 0 || t[k] == 63) << "face " << f;
            }
            // With only 0 and 63 allowed, these four checks make each triangle span the full width
            // and height of the texture, so that it covers half the square.
            EXPECT_EQ(*std::min_element(u, u + 3), 0);
            EXPECT_EQ(*std::max_element(u, u + 3), 63);
            EXPECT_EQ(*std::min_element(t, t + 3), 0);
            EXPECT_EQ(*std::max_element(t, t + 3), 63);
            // the texture square is laid on the face without stretching: the
            // distance of two corners follows the distance of their (u, v)
            for (int k = 0; k < 3; ++k) {
                int j = (k + 1) % 3;
                Point d = v.vertex(v.corner(f, k)) - v.vertex(v.corner(f, j));
                // The squared distance in units of the texture's side: 1 along a side, 2 across
                // the diagonal. The division leaves no remainder, because the differences are 0 or
                // 63.
                std::int64_t texels = ((u[k] - u[j]) * (u[k] - u[j]) + (t[k] - t[j]) * (t[k] - t[j])) / (63 * 63);
                // A face is 2 * half wide. For half = 20 a side must measure 1,600 squared and the
                // diagonal 3,200; any other length means a stretched or sheared texture.
                EXPECT_EQ(dot(d, d), texels * 4 * half * half) << "face " << f;
            }
        }
    }
}

TEST(ModelData, SatelliteIsASmallSquarePyramid200UnitsOutAlongTheDepthAxis) {
    ModelView v(10);
    std::vector<Point> base, apex;
    std::map<std::int64_t, int> depths;
    // Finds the base without relying on the order of the vertices: four of them share one depth
    // and the tip has its own.
    for (int i = 0; i < 5; ++i) ++depths[v.vertex(i).z];
    ASSERT_EQ(depths.size(), 2u);
    for (int i = 0; i < 5; ++i) {
        Point p = v.vertex(i);
        (depths[p.z] == 4 ? base : apex).push_back(p);
    }
    // Two depths could also be a split of three and two. Then no depth has four vertices, base
    // stays empty and the test stops here.
    ASSERT_EQ(base.size(), 4u);
    ASSERT_EQ(apex.size(), 1u);
    EXPECT_EQ(apex[0].x, 0);
    EXPECT_EQ(apex[0].y, 0);
    // Half the length of the base's edge, as the corners must lie at plus and minus this value in
    // x and y.
    std::int64_t side = std::abs(base[0].x);
    for (const Point& p : base) {
        EXPECT_EQ(std::abs(p.x), side);
        EXPECT_EQ(std::abs(p.y), side);
    }
    EXPECT_LE(side, 20);
    // The mean depth of the five vertices, with the base counted four times.
    double centre = (4.0 * static_cast<double>(base[0].z) + static_cast<double>(apex[0].z)) / 5.0;
    EXPECT_NEAR(centre, 200.0, 10.0);
}

TEST(ModelData, MorphTargetsMoveTheirModels) {
    for (int number : {1, 6}) {
        ModelView v(number);
        int moved = 0;
        for (int i = 0; i < v.m.vertex_count; ++i) {
            Point d = v.morph_target(i) - v.vertex(i);
            // A vertex counts as moved from a distance of 4 units; the squares are compared to
            // avoid a root.
            if (dot(d, d) >= 16) ++moved;
        }
        // At least a quarter of the vertices must move. Multiplying avoids the loss of a
        // whole-number division: of 10 vertices 3 are needed, where 10 / 4 would let 2 pass.
        EXPECT_GE(4 * moved, v.m.vertex_count) << "model " << number;
    }
}

// ---- light map -----------------------------------------------------------

TEST(LightMap, StaysInSixBitsWithItsBorderRowsAndColumnsDark) {
    for (int r = 0; r < LIGHT_MAP_QUARTER_ROWS; ++r) {
        for (int c = 0; c < LIGHT_MAP_QUARTER_COLUMNS; ++c) {
            EXPECT_LE(light_map_quarter[r][c], 62);
            // The dark margin is three rows high but four columns wide.
            if (r < 3 || c < 4) {
                EXPECT_EQ(light_map_quarter[r][c], 0) << r << "," << c;
            }
        }
    }
}

// Columns 127 and 128 lie either side of the mirror line: equal, the
// completed map is symmetric about its centre.
TEST(LightMap, CentreColumnsMatchSoTheMirroredMapIsSymmetric) {
    for (int r = 0; r < LIGHT_MAP_QUARTER_ROWS; ++r) EXPECT_EQ(light_map_quarter[r][127], light_map_quarter[r][128]);
}

TEST(LightMap, NarrowPeakOf62AtTheCentreOverAWideSmoothFalloff) {
    EXPECT_EQ(light_map_quarter[127][127], 62);
    EXPECT_EQ(light_map_quarter[127][128], 62);
    for (int r = 0; r < LIGHT_MAP_QUARTER_ROWS; ++r) {
        for (int c = 0; c < LIGHT_MAP_QUARTER_COLUMNS; ++c) {
            // The centre lies on row 127 but between columns 127 and 128, so both of those are
            // half a texel from it.
            double d = std::hypot(r - 127.0, c - 127.5);
            if (light_map_quarter[r][c] == 62) {
                EXPECT_LE(d, 10.0);
            }
            // the highlight is narrow: ten texels out it has fallen well off
            if (d >= 10.0) {
                EXPECT_LE(light_map_quarter[r][c], 50);
            }
            // smooth: neighbours differ little away from the highlight
            if (d >= 12.0 && c + 1 < LIGHT_MAP_QUARTER_COLUMNS) {
                EXPECT_LE(std::abs(light_map_quarter[r][c] - light_map_quarter[r][c + 1]), 2);
            }
            // The last row has no neighbour below within the quarter; the bound is tested before
            // the array is read.
            if (d >= 12.0 && r + 1 < LIGHT_MAP_QUARTER_ROWS) {
                EXPECT_LE(std::abs(light_map_quarter[r][c] - light_map_quarter[r + 1][c]), 2);
            }
        }
    }
    // wide: half-way to the border there is still light
    EXPECT_GE(light_map_quarter[127][66], 15);
    EXPECT_GE(light_map_quarter[66][127], 15);
    // never brighter further out along the centre row and column
    for (int k = 4; k < 127; ++k) {
        // Starts at column 4, the first one inside the dark margin. The line below reads from row
        // 3, the first one inside the margin of rows.
        EXPECT_LE(light_map_quarter[127][k], light_map_quarter[127][k + 1]);
        EXPECT_LE(light_map_quarter[k - 1][127], light_map_quarter[k][127]);
    }
}

// ---- bump emblem -----------------------------------------------------------

struct Displacement {
    int dx, dy;
};

// Splits an entry, 256 * dy + dx, into its two signed parts. Adding 128 rounds to the nearest row:
// for dx = -3, dy = 2 the entry is 509, (509 + 128) >> 8 is 2 and 509 - 512 is -3. A plain shift
// would give row 1 and dx = 253. It recovers dx from -128 to 127, well beyond the limit of 61.
Displacement bump_at(int column, int row) {
    int e = bump_texture_data[row * BUMP_COLUMNS + column];
    int dy = (e + 128) >> 8;
    return {e - 256 * dy, dy};
}

TEST(BumpTexture, EmblemFillsColumnsAndRows1To62WithDisplacementsWithin61) {
    int nonzero = 0;
    int largest = 0;
    for (int r = 0; r < BUMP_ROWS; ++r) {
        for (int c = 0; c < BUMP_COLUMNS; ++c) {
            Displacement d = bump_at(c, r);
            bool inside = r >= 1 && r <= 62 && c >= 1 && c <= 62;
            if (!inside) {
                // The border is checked on the raw entry, which must be exactly 0, and takes no
                // part in the counts below.
                EXPECT_EQ(bump_texture_data[r * BUMP_COLUMNS + c], 0) << c << "," << r;
                continue;
            }
            EXPECT_LE(std::abs(d.dx), 61);
            EXPECT_LE(std::abs(d.dy), 61);
            if (d.dx != 0 || d.dy != 0) ++nonzero;
            largest = std::max({largest, std::abs(d.dx), std::abs(d.dy)});
        }
    }
    // A third of the 62 by 62 field is 1,281 entries. Together with the peak check below, this
    // keeps an empty or nearly flat emblem from passing the upper limits.
    EXPECT_GE(nonzero, 62 * 62 / 3);
    EXPECT_GE(largest, 40) << "the emboss is too faint";
}

// A gradient of a height field: mirror-symmetric rings, and no swirl (its
// discrete curl vanishes up to rounding).
TEST(BumpTexture, IsTheGradientOfRingShapedHeights) {
    for (int r = 1; r <= 62; ++r) {
        for (int c = 1; c <= 62; ++c) {
            // 63 - c maps columns 1 to 62 onto themselves, 1 to 62 and 31 to 32, so the mirrored
            // entries are never taken from the border.
            Displacement d = bump_at(c, r), mx = bump_at(63 - c, r), my = bump_at(c, 63 - r);
            // For heights that are equal on both sides of the middle, the slope across the mirror
            // line changes its sign and the slope along it stays the same. The four checks say
            // this for both axes.
            EXPECT_EQ(d.dx, -mx.dx);
            EXPECT_EQ(d.dy, mx.dy);
            EXPECT_EQ(d.dy, -my.dy);
            EXPECT_EQ(d.dx, my.dx);
            EXPECT_EQ(d.dx, bump_at(r, c).dy) << "rings are round: swapping the axes swaps dx and dy";
        }
    }
}

// ---- palettes --------------------------------------------------------------

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Three bytes an entry, in the order red, green, blue. The index is not checked and must be 0 to
// 255.
Rgb entry(const std::uint8_t* palette, int i) { return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}; }

struct NamedPalette {
    const char* name;
    const std::uint8_t* data;
};
const NamedPalette PALETTES[] = {
    {"title", palette_title_data}, {"cool", palette_cool_data}, {"warm", palette_warm_data}};

TEST(Palettes, FourRampsThatNeverGetDarkerAndWhiteAt255) {
    for (const NamedPalette& p : PALETTES) {
        for (int i = 0; i < 768; ++i) EXPECT_LE(p.data[i], 63) << p.name;
        for (int ramp = 0; ramp < 4; ++ramp) {
            // Starts at 1, so that the last entry of a ramp is never compared with the first of
            // the next. There the brightness may fall: in the cool palette from 63,63,63 at 63 to
            // 15,15,15 at 64.
            for (int k = 1; k < 64; ++k) {
                Rgb a = entry(p.data, 64 * ramp + k - 1), b = entry(p.data, 64 * ramp + k);
                EXPECT_TRUE(b.r >= a.r && b.g >= a.g && b.b >= a.b) << p.name << " entry " << 64 * ramp + k;
            }
        }
        EXPECT_EQ(entry(p.data, 255), (Rgb{63, 63, 63})) << p.name;
    }
}

TEST(Palettes, TellingEntries) {
    struct Case {
        int index;
        Rgb title, cool, warm;
    };
    // Fixed samples from within the ramps. A ramp can change its tint or its curve and still never
    // get darker, and then only exact values show it.
    const Case cases[] = {
        {0, {0, 6, 9}, {0, 0, 1}, {0, 0, 0}},          {16, {0, 7, 16}, {3, 3, 16}, {15, 14, 12}},
        {32, {7, 19, 32}, {16, 16, 32}, {31, 29, 25}}, {48, {23, 36, 48}, {36, 36, 48}, {47, 44, 38}},
        {63, {45, 55, 63}, {63, 63, 63}, {63, 59, 51}}, {64, {0, 9, 15}, {15, 15, 15}, {0, 0, 0}},
        {96, {8, 22, 36}, {23, 23, 23}, {28, 30, 31}}, {127, {63, 63, 63}, {31, 31, 31}, {56, 60, 63}},
        {160, {8, 22, 36}, {5, 20, 15}, {27, 31, 28}}, {191, {63, 63, 63}, {63, 63, 63}, {55, 63, 57}},
        {224, {9, 26, 43}, {31, 31, 31}, {0, 0, 0}},   {255, {63, 63, 63}, {63, 63, 63}, {63, 63, 63}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry(palette_title_data, c.index), c.title) << c.index;
        EXPECT_EQ(entry(palette_cool_data, c.index), c.cool) << c.index;
        EXPECT_EQ(entry(palette_warm_data, c.index), c.warm) << c.index;
    }
}

TEST(Palettes, TitleShapes) {
    // The second and third ramps of the title palette are the same, entry for entry.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(entry(palette_title_data, 64 + k), entry(palette_title_data, 128 + k));
    EXPECT_EQ(entry(palette_title_data, 192), (Rgb{0, 13, 22}));
    EXPECT_EQ(entry(palette_title_data, 251), (Rgb{60, 61, 62}));
    for (int i = 252; i < 256; ++i) EXPECT_EQ(entry(palette_title_data, i), (Rgb{63, 63, 63}));
    // Entry 0 is included: under this palette even colour 0 is a dark blue and not black.
    for (int i = 0; i < 256; ++i) EXPECT_NE(entry(palette_title_data, i), (Rgb{0, 0, 0})) << i;
}

TEST(Palettes, CoolShapes) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(entry(palette_cool_data, i).r, entry(palette_cool_data, i).g) << i;
    for (int k = 0; k < 64; ++k) {
        // The grey rises by one level every four entries, the first time after three: k = 0 gives
        // 15, k = 3 gives 16, k = 32 gives 23 and k = 63 gives 31.
        int level = 15 + (k + 1) / 4;
        EXPECT_EQ(entry(palette_cool_data, 64 + k), (Rgb{level, level, level})) << k;
    }
    // The third ramp stays black for its first 19 entries; the check below fixes the entry where
    // it begins to show.
    for (int i = 128; i <= 146; ++i) EXPECT_EQ(entry(palette_cool_data, i), (Rgb{0, 0, 0})) << i;
    EXPECT_EQ(entry(palette_cool_data, 147), (Rgb{0, 2, 1}));
    for (int i = 192; i < 256; ++i) {
        Rgb e = entry(palette_cool_data, i);
        EXPECT_TRUE(e.r == e.g && e.g == e.b) << i;
    }
    EXPECT_EQ(entry(palette_cool_data, 192), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(palette_cool_data, 193), (Rgb{0, 0, 0}));
    EXPECT_NE(entry(palette_cool_data, 194), (Rgb{0, 0, 0}));
}

TEST(Palettes, WarmShapes) {
    for (int i : {0, 1, 64, 65, 128, 129}) EXPECT_EQ(entry(palette_warm_data, i), (Rgb{0, 0, 0})) << i;
    // Stops before 255, which is white in all three palettes. The last ramp of the warm one is
    // thus black up to a single white entry.
    for (int i = 192; i < 255; ++i) EXPECT_EQ(entry(palette_warm_data, i), (Rgb{0, 0, 0})) << i;
}

// ---- overlays --------------------------------------------------------------

struct Overlay {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
    int width, rows;
};
// The order matters: the tests below take the three titles by index 0 to 2 and the word strip by
// index 3.
const Overlay OVERLAYS[] = {
    {"title 1", title_lettering_1, sizeof(title_lettering_1), TITLE_WIDTH, 28},
    {"title 2", title_lettering_2, sizeof(title_lettering_2), TITLE_WIDTH, 25},
    {"title 3", title_lettering_3, sizeof(title_lettering_3), TITLE_WIDTH, 28},
    {"word strip", word_strip, sizeof(word_strip), WORD_STRIP_WIDTH, WORD_STRIP_ROWS},
};

// Ink columns [first, last] within a column range, or {-1, -1}.
std::pair<int, int> ink_columns(const Overlay& o, int from, int to) {
    int first = -1, last = -1;
    for (int c = from; c <= to; ++c) {
        for (int r = 0; r < o.rows; ++r) {
            if (o.data[r * o.width + c]) {
                if (first < 0) first = c;
                // Columns are visited from left to right, so the last assignment is the rightmost
                // column with ink. Gaps between letters do not matter.
                last = c;
            }
        }
    }
    return {first, last};
}

TEST(Overlays, SizesAndOnly0Or255) {
    for (const Overlay& o : OVERLAYS) {
        EXPECT_EQ(o.size, static_cast<std::size_t>(o.width * o.rows)) << o.name;
        EXPECT_EQ(o.width % 2, 0) << o.name;
        int ink = 0;
        for (std::size_t i = 0; i < o.size; ++i) {
            EXPECT_TRUE(o.data[i] == 0 || o.data[i] == 255) << o.name;
            ink += o.data[i] == 255;
        }
        EXPECT_GT(ink, o.width * o.rows / 8) << o.name << " is nearly empty";
    }
}

TEST(Overlays, TitleLetteringsAreCentredInTheirBitmaps) {
    for (int k = 0; k < 3; ++k) {
        auto [first, last] = ink_columns(OVERLAYS[k], 0, TITLE_WIDTH - 1);
        // Compares the left margin with the right one. A difference of 1 is allowed because an odd
        // number of spare columns cannot be halved. An empty bitmap gives -1 for both ends and
        // fails by a wide margin.
        EXPECT_LE(std::abs(first - (TITLE_WIDTH - 1 - last)), 1) << OVERLAYS[k].name;
    }
}

// The credits blit each word as its own window, centred on the screen.
TEST(Overlays, EachWordOfTheStripStaysInsideAndCentredInItsColumns) {
    const Overlay& strip = OVERLAYS[3];
    // First and last column of each word, both included. The windows are 70, 54 and 66 columns
    // wide and follow one another without a gap.
    const std::pair<int, int> windows[] = {{0, 69}, {70, 123}, {124, 189}};
    for (auto [from, to] : windows) {
        auto [first, last] = ink_columns(strip, from, to);
        // Stops at a window without ink, where first and last are -1 and the checks below would
        // mean nothing.
        ASSERT_GE(first, 0) << from;
        EXPECT_GT(first, from) << "ink touches the window's edge";
        EXPECT_LT(last, to);
        EXPECT_LE(std::abs((first - from) - (to - last)), 1) << from;
    }
}

// ---- finale ----------------------------------------------------------------

TEST(Finale, SixteenCubesInThePlaneMinus200ReachingTheirBounds) {
    // The starting values lie far outside the expected bounds, so that the first position replaces
    // them.
    int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    for (const auto& p : finale_positions) {
        EXPECT_EQ(p[2], -200);
        min_x = std::min<int>(min_x, p[0]);
        max_x = std::max<int>(max_x, p[0]);
        min_y = std::min<int>(min_y, p[1]);
        max_y = std::max<int>(max_y, p[1]);
    }
    EXPECT_EQ(min_x, -130);
    EXPECT_EQ(max_x, 150);
    EXPECT_EQ(min_y, -75);
    EXPECT_EQ(max_y, 75);
}

TEST(Finale, CubesOfHalfSize20DoNotOverlap) {
    for (int i = 0; i < 16; ++i) {
        // Starting after i takes each pair once and never compares a cube with itself, which would
        // give a distance of 0.
        for (int j = i + 1; j < 16; ++j) {
            int dx = finale_positions[i][0] - finale_positions[j][0];
            int dy = finale_positions[i][1] - finale_positions[j][1];
            EXPECT_GE(dx * dx + dy * dy, 40 * 40) << i << " and " << j;
        }
    }
}

// ---- end screen ------------------------------------------------------------

constexpr unsigned char TL = 0xDA, TR = 0xBF, BL = 0xC0, BR = 0xD9, H = 0xC4, V = 0xB3, LT = 0xC3, RT = 0xB4,
                        DOWN_T = 0xC2, UP_T = 0xC1;

std::string line(int n) {  // 1-based, the 74 characters
    return std::string(end_screen_text + (n - 1) * (END_SCREEN_WIDTH + 2), END_SCREEN_WIDTH);
}

// The wanted character is converted to char because char may be signed: 0xC4 is then stored as -60
// and would never equal 196.
int count(const std::string& s, unsigned char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), static_cast<char>(c)));
}

TEST(EndScreen, TwentyLinesOf74CharactersEachEndedByLineFeedCarriageReturnThenDollar) {
    // Fatal, as the checks below read at fixed offsets up to byte 1,520 and rely on this size.
    ASSERT_EQ(sizeof(end_screen_text), 20u * 76u + 1u);
    for (int n = 0; n < END_SCREEN_LINES; ++n) {
        // Here n counts from 0, unlike the argument of line().
        const char* end = end_screen_text + n * 76 + 74;
        EXPECT_EQ(end[0], '\x0A') << "line " << n + 1;
        EXPECT_EQ(end[1], '\x0D') << "line " << n + 1;
    }
    // The DOS call that prints a string stops at a dollar sign, which is not printed itself.
    EXPECT_EQ(end_screen_text[20 * 76], '$');
    EXPECT_EQ(std::count(end_screen_text, end_screen_text + 20 * 76, '$'), 0) << "a '$' would end the text early";
}

TEST(EndScreen, FrameOfSingleLineBoxCharacters) {
    auto expect_edge = [](int n, unsigned char left, unsigned char right) {
        std::string s = line(n);
        EXPECT_EQ(s.substr(0, 2), "  ");
        EXPECT_EQ(static_cast<unsigned char>(s[2]), left) << n;
        // Two blanks, a corner or tee, 70 dashes and the right edge make up the 74 columns. With
        // the other four places fixed, a count of 70 leaves no room for a gap.
        EXPECT_EQ(count(s, H), 70) << n;
        EXPECT_EQ(static_cast<unsigned char>(s[73]), right) << n;
    };
    expect_edge(1, TL, TR);
    for (int n : {10, 13, 17}) expect_edge(n, LT, RT);
    expect_edge(20, BL, BR);
    for (int n = 2; n <= 19; ++n) {
        if (n == 10 || n == 13 || n == 17) continue;
        std::string s = line(n);
        EXPECT_EQ(s.substr(0, 2), "  ") << n;
        EXPECT_EQ(static_cast<unsigned char>(s[2]), V) << n;
        EXPECT_EQ(static_cast<unsigned char>(s[73]), V) << n;
        bool framed_box = n >= 4 && n <= 6;
        for (int k = 3; k < 73; ++k) {
            auto c = static_cast<unsigned char>(s[static_cast<std::size_t>(k)]);
            if (!framed_box) {
                EXPECT_TRUE(c >= 32 && c < 127) << "line " << n << " column " << k;
            }
        }
    }
}

#ifdef ORROW_NFO_SOURCE
// Binary mode keeps CR LF as it is in the file, which the line check needs. A file that cannot be
// opened gives an empty string, and the caller has to test for that.
std::string read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Blanks and line ends as single spaces: the file wraps its lines where it likes.
std::string words_of(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n';
        // A run of blanks and line ends becomes one space, so a phrase wrapped over two lines can
        // still be found. Leading blanks vanish, but a single trailing space may remain.
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    // A string of nothing but blanks has no first character to start from and gives an empty
    // result.
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The end screen sends the reader to ORROW.NFO: it is there, beside the
// module in the data folder, a DOS text of 80 columns in code page 437 that
// gives the credits, the party and the greetings as the screen gives them.
TEST(EndScreen, TheFileItNamesIsThereWithItsCredits) {
    ASSERT_NE(std::string(end_screen_text, sizeof end_screen_text).find("read ORROW.NFO"), std::string::npos);
    const std::string nfo = read_bytes(ORROW_NFO_SOURCE);
    ASSERT_FALSE(nfo.empty()) << ORROW_NFO_SOURCE;
#ifdef ORROW_NFO_BUILT
    EXPECT_EQ(read_bytes(ORROW_NFO_BUILT), nfo) << "the build's data folder holds the same file";
#endif
    std::size_t start = 0, lines = 0;
    while (start < nfo.size()) {
        const std::size_t end = nfo.find("\r\n", start);
        // The last line needs its CR LF too. A lone line feed does not end a line here; it stays
        // in the text and fails the check for control characters.
        ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " does not end in CR LF";
        const std::string text = nfo.substr(start, end - start);
        EXPECT_LE(text.size(), 80u) << "line " << lines + 1;
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << "line " << lines + 1;
        start = end + 2;
        ++lines;
    }
    const std::string words = words_of(nfo);
    // The three credits of the inner box.
    std::string cells = line(5);
    std::vector<std::string> credits;
    // Starts at column 4 to pass over the wall of the outer frame at column 2. Each round takes
    // the text between one wall and the next.
    for (std::size_t at = cells.find(static_cast<char>(V), 4); at != std::string::npos;) {
        const std::size_t next = cells.find(static_cast<char>(V), at + 1);
        if (next == std::string::npos) break;
        // The gap between the inner box and the right side of the frame also lies between two
        // walls. It has no colon and is dropped, which leaves the three credits.
        if (const std::string cell = trimmed(cells.substr(at + 1, next - at - 1)); cell.find(':') != std::string::npos)
            credits.push_back(cell);
        at = next;
    }
    ASSERT_EQ(credits.size(), 3u) << cells;
    for (const std::string& credit : credits) EXPECT_NE(words.find(credit), std::string::npos) << credit;
    // The greetings, group by group, and where the intro was shown.
    std::string greetings;
    // Takes the 70 columns between the frame's walls. The added space keeps the last word of one
    // line apart from the first of the next.
    for (int n = 14; n <= 16; ++n) greetings += line(n).substr(3, 70) + " ";
    greetings = trimmed(words_of(greetings));
    const std::string head = "Greetings to ";
    ASSERT_EQ(greetings.find(head), 0u) << greetings;
    ASSERT_EQ(greetings.back(), '.') << greetings;
    std::string list = greetings.substr(head.size(), greetings.size() - head.size() - 1);
    // Turns the last joint of the list into a comma, so "A, B and C" becomes "A, B, C" and one
    // separator is enough. Only the last " and " is replaced; an earlier one stays as part of a
    // name.
    if (const std::size_t last = list.rfind(" and "); last != std::string::npos) list.replace(last, 5, ", ");
    std::size_t names = 0;
    // The last name ends at the end of the list, and at then moves past it, which ends the loop.
    // For "A, B" at goes 0, 3, 6 and names ends at 2.
    for (std::size_t at = 0; at <= list.size(); ++names) {
        const std::size_t end = std::min(list.find(", ", at), list.size());
        EXPECT_NE(words.find(list.substr(at, end - at)), std::string::npos) << list.substr(at, end - at);
        at = end + 2;
    }
    EXPECT_EQ(names, 14u) << list;
    const std::string shown = line(2), at = "shown at ";
    ASSERT_NE(shown.find(at), std::string::npos) << shown;
    const std::size_t party = shown.find(at) + at.size();
    // The name of the party runs up to the next comma, or to the end of the line if there is none.
    EXPECT_NE(words.find(shown.substr(party, shown.find(',', party) - party)), std::string::npos) << shown;
}
#endif

TEST(EndScreen, InnerBoxWithThreeCellsSideBySide) {
    std::string top = line(4), middle = line(5), bottom = line(6);
    EXPECT_EQ(count(top, TL), 1);
    EXPECT_EQ(count(top, DOWN_T), 2);
    EXPECT_EQ(count(top, TR), 1);
    EXPECT_EQ(count(bottom, BL), 1);
    EXPECT_EQ(count(bottom, UP_T), 2);
    EXPECT_EQ(count(bottom, BR), 1);
    // Two walls of the outer frame and four of the inner box, since three cells side by side share
    // their inner walls.
    EXPECT_EQ(count(middle, V), 2 + 4);
    // the cell walls line up from top to bottom
    for (std::size_t k = 3; k < 73; ++k) {
        auto t = static_cast<unsigned char>(top[k]);
        bool wall = t == TL || t == DOWN_T || t == TR;
        // The comparison holds both ways: a wall in the middle line needs a corner or tee above
        // it, and each corner or tee needs a wall below. Columns 2 and 73 belong to the outer
        // frame and are left out.
        EXPECT_EQ(wall, static_cast<unsigned char>(middle[k]) == V) << k;
        auto b = static_cast<unsigned char>(bottom[k]);
        EXPECT_EQ(wall, b == BL || b == UP_T || b == BR) << k;
    }
}

}  // namespace
