// Face drawing: each mode's colour, (u, v) and light position handed to the
// rasterizer, and render_objects end to end on fixture models.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "intro/display/back_buffer.h"
#include "intro/engine/render.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"
#include "intro/raster/triangle_block.h"
#include "tests/engine/engine_support.h"

using namespace engine_test;

namespace {

constexpr std::uint8_t BACKGROUND = 0x07;

// Tests on this fixture fill work_area and visible_list by hand through one_face, so
// draw_visible_faces runs without the transform, the visibility tests or the sort before it.
class DrawTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        back_buffer.fill(BACKGROUND);
        std::mt19937 random(1);
        // Entries run from 0 to 62, so OR-ing in a base such as 0x80 or 0xC0 keeps all their bits.
        // The fixed seed gives the same map on each run.
        for (auto& e : light_map) e = static_cast<std::uint8_t>(random() % 63);
        // With no relief in the texture, a bump-mapped pixel is expected to read the light map
        // exactly at the face's light position.
        bump_texture.fill(0);
    }

    // One visible face with all three corners sharing a view normal, on
    // screen around (160, 100).
    FrameFace& one_face(std::uint16_t colour, std::int16_t view_normal_x = 0, std::int16_t view_normal_y = 0) {
        const ProjectedVertex corners[3] = {{100, 0, 50, view_normal_x, view_normal_y, 0},
                                            {110, 0, 150, view_normal_x, view_normal_y, 0},
                                            {220, 0, 90, view_normal_x, view_normal_y, 0}};
        for (int k = 0; k < 3; ++k) work_area.vertices[static_cast<std::size_t>(k)] = corners[k];
        FrameFace& f = work_area.faces[0];
        // Corner references are byte offsets into the projected vertices, in steps of 12. The
        // colour word has the drawing mode in its high byte and the base colour in its low byte.
        f = FrameFace{0, 12, 24, colour, 0, 0, 0, 0, 0, 0};
        work_area.vertex_count = 3;
        work_area.face_count = 1;
        visible_list.entries[0] = {0, 0};
        visible_list.count = 1;
        return f;
    }

    // Row 100 of the one_face triangle runs from about column 105 to column 201, so column 150 is
    // well clear of its edges.
    static std::uint8_t centre() { return back_buffer[100 * 320 + 150]; }
};

struct FlatCase {
    std::int16_t normal_z;
    std::uint8_t colour_byte;
};

// The shade is the magnitude of normal_z divided by 8, rounded down, on top of base 0x80: 100
// gives 12, hence 140. The magnitude must come first: −7 gives shade 0, while −7 >> 3 would be −1.
TEST_F(DrawTest, FlatShadeIsTheRotatedNormalZOverEight) {
    const FlatCase cases[] = {{-256, 160}, {256, 160}, {255, 159}, {100, 140}, {0, 128}, {-7, 128}};
    for (const auto& c : cases) {
        one_face(0x0080).normal_z = c.normal_z;
        draw_visible_faces();
        EXPECT_EQ(triangle_block.colour_byte, c.colour_byte) << c.normal_z;
        EXPECT_EQ(centre(), c.colour_byte + 3) << c.normal_z;
    }
}

struct EnvCase {
    std::int16_t view_normal_x, view_normal_y;
    std::uint16_t u_offset;
    int u, v;  // whole texels
};

// With a the arcsine table's value for a component, u is 128 − a/2 plus the offset, modulo 256,
// and v is 112 − a/2, both floored to whole texels. For x = 251, a is 224 and u is 128 − 112 = 16;
// for y = 128, a is 85 and v is 69.5, floored to 69.
TEST_F(DrawTest, EnvmapCoordinatesComeFromTheViewNormals) {
    const EnvCase cases[] = {
        {0, 0, 0, 128, 112},     {251, 0, 0, 16, 112},    {-251, 0, 0, 240, 112},  {0, 128, 0, 128, 69},
        {0, 0, 100, 228, 112},   {264, -264, 0, 0, 240},  // beyond 256: the table's ends
        {0, -256, 0, 128, 240},  {-256, 0, 200, 200, 112},  // 128 + 128 + 200 wraps
    };
    for (const auto& c : cases) {
        engine_settings.env_u_offset = c.u_offset;
        one_face(0x0380, c.view_normal_x, c.view_normal_y);
        draw_visible_faces();
        // The corners share one normal, so the whole face maps to a single texel and the centre
        // pixel can be checked exactly.
        for (const TriangleCorner& k : triangle_block.corners) {
            EXPECT_EQ(k.u, c.u * 256) << c.view_normal_x << "," << c.view_normal_y;
            EXPECT_EQ(k.v, c.v * 256) << c.view_normal_x << "," << c.view_normal_y;
        }
        EXPECT_EQ(centre(), light_map[static_cast<std::size_t>(c.v * 256 + c.u)] | 0x80);
    }
}

TEST_F(DrawTest, TintTakesTheModeNibbleAndOrsIt) {
    for (int mode : {0x84, 0x44}) {
        // Refilled on each pass because tinting ORs into what is there: 0x40 over the first pass's
        // 0x85 would give 0xC5 instead of 0x45.
        back_buffer.fill(0x05);
        one_face(static_cast<std::uint16_t>((mode << 8) | 0x80));
        draw_visible_faces();
        EXPECT_EQ(triangle_block.tint_flag, 1);
        EXPECT_EQ(triangle_block.colour_byte, mode & 0xF0);
        EXPECT_EQ(centre(), (mode & 0xF0) | 0x05);
    }
}

struct BumpCase {
    std::int16_t normal_x, normal_y;
    std::uint16_t light_position;
};

// The high byte is 128 plus half the arcsine value of normal_x, the low byte the same for
// normal_y. For (128, 64) the halves are 42 and 20, giving 0xAA and 0x94. At x = 256 the sum 128 +
// 128 wraps to 0, the same byte that −300 reaches after clamping to −256.
TEST_F(DrawTest, BumpLightPositionComesFromTheFaceNormal) {
    const BumpCase cases[] = {{0, 0, 0x8080}, {256, 0, 0x0080}, {0, -256, 0x8000}, {128, 64, 0xAA94}, {-300, 0, 0x0080}};
    for (const auto& c : cases) {
        FrameFace& f = one_face(0x05C0);
        f.normal_x = c.normal_x;
        f.normal_y = c.normal_y;
        f.uv_a = 0x0000;
        f.uv_b = 0x3F00;
        f.uv_c = 0x003F;
        draw_visible_faces();
        EXPECT_EQ(triangle_block.light_position, c.light_position) << c.normal_x << "," << c.normal_y;
        EXPECT_EQ(centre(), light_map[c.light_position] | 0xC0);
    }
}

// A texture word holds u in its low byte and v in its high byte; each becomes the whole part of an
// 8.8 value, so 0x0102 gives u 0x0200 and v 0x0100.
TEST_F(DrawTest, BumpCornersCarryTheFaceTextureCoordinates) {
    FrameFace& f = one_face(0x0500);
    f.uv_a = 0x0102;
    f.uv_b = 0x3F00;
    f.uv_c = 0x003F;
    draw_visible_faces();
    // The corners come back reordered by row: a (row 50), c (row 90), b (row 150).
    EXPECT_EQ(triangle_block.corners[0].u, 0x0200);
    EXPECT_EQ(triangle_block.corners[0].v, 0x0100);
    EXPECT_EQ(triangle_block.corners[1].u, 0x3F00);
    EXPECT_EQ(triangle_block.corners[1].v, 0x0000);
    EXPECT_EQ(triangle_block.corners[2].u, 0x0000);
    EXPECT_EQ(triangle_block.corners[2].v, 0x3F00);
}

// render_objects on fixture models.
class RenderTest : public DrawTest {};

// The normal toward the viewer has z = −256. Scaled by 32766/32768 and floored it stays −256, so
// the shade is the full 256 / 8 = 32.
TEST_F(RenderTest, QuadFacingTheViewerGetsShade32) {
    const Model quad = block.add_quad(40, 192);
    compute_face_normals(quad);
    ObjectInstance object = instance_of(quad, DRAW_FLAT);
    render_objects(&object, 1);
    EXPECT_EQ(visible_list.count, 2);
    EXPECT_EQ(back_buffer[100 * 320 + 160], (192 | 32) + 3);
    EXPECT_EQ(back_buffer[100 * 320 + 210], BACKGROUND);
}

TEST_F(RenderTest, UnrotatedNormalOf256ComesOut255AndShades31) {
    // Wound the other way: its normal points away and the back-face test
    // would drop it.
    const Model quad = block.add_model({{-40, -40, 0}, {-40, 40, 0}, {40, -40, 0}, {40, 40, 0}}, {{0, 2, 1}, {1, 2, 3}}, 192);
    compute_face_normals(quad);
    ASSERT_EQ(block.face(quad, 0).normal_z, 256);
    ObjectInstance object = instance_of(quad, DRAW_FLAT);
    render_objects(&object, 1);
    EXPECT_EQ(visible_list.count, 0);
    EXPECT_EQ(back_buffer[100 * 320 + 160], BACKGROUND);
    engine_settings.cull_back_faces = 0;
    render_objects(&object, 1);
    EXPECT_EQ(back_buffer[100 * 320 + 160], (192 | 31) + 3);
}

TEST_F(RenderTest, CubeShowsOnlyTheSidesTurnedToTheViewer) {
    const Model cube = block.add_cube(40, 128);
    compute_face_normals(cube);
    struct Case {
        std::uint16_t angle_x, angle_y;
        int visible;
    };
    // Counts are triangles, two to a side. 0x100 is an eighth of a turn, so one turn brings a
    // second side into view and turns about both axes a third.
    for (const Case c : {Case{0, 0, 2}, Case{0, 0x100, 4}, Case{0x100, 0x100, 6}}) {
        ObjectInstance object = instance_of(cube, DRAW_FLAT);
        object.angle_x = c.angle_x;
        object.angle_y = c.angle_y;
        render_objects(&object, 1);
        EXPECT_EQ(visible_list.count, c.visible) << c.angle_x << "," << c.angle_y;
    }
}

TEST_F(RenderTest, NearerFacesCoverFartherOnesWhateverTheListOrder) {
    const Model big = block.add_quad(40, 0);
    const Model small = block.add_quad(15, 64);
    compute_face_normals(big);
    compute_face_normals(small);
    for (bool near_first : {false, true}) {
        back_buffer.fill(BACKGROUND);
        ObjectInstance far_quad = instance_of(big, DRAW_FLAT);
        ObjectInstance near_quad = instance_of(small, DRAW_FLAT);
        near_quad.z = 100;  // toward the viewer
        ObjectInstance list[2] = {near_first ? near_quad : far_quad, near_first ? far_quad : near_quad};
        render_objects(list, 2);
        // At depth −100 the near quad is enlarged by 400/300, so its 15 units grow to 20 pixels:
        // it covers the centre but not the point 30 columns to the right, where the far quad must
        // still show.
        EXPECT_EQ(back_buffer[100 * 320 + 160], (64 | 32) + 3) << near_first;
        EXPECT_EQ(back_buffer[100 * 320 + 160 + 30], (0 | 32) + 3) << near_first;
    }
}

TEST_F(RenderTest, ListBehindTheViewerDrawsNothing) {
    const Model cube = block.add_cube(40, 128);
    compute_face_normals(cube);
    ObjectInstance object = instance_of(cube, DRAW_FLAT);
    object.z = 500;  // depth −500: every corner flagged near
    render_objects(&object, 1);
    EXPECT_EQ(visible_list.count, 0);
    EXPECT_TRUE(std::all_of(back_buffer.begin(), back_buffer.end(), [](auto p) { return p == BACKGROUND; }));
}

TEST_F(RenderTest, EnvmapPyramidPaintsLightMapEntriesOverTheBase) {
    const Model pyramid = block.add_pyramid(50, 128);
    compute_face_normals(pyramid);
    compute_vertex_normals(pyramid);
    ObjectInstance object = instance_of(pyramid, DRAW_ENVMAP);
    object.angle_y = 0x40;
    render_objects(&object, 1);
    EXPECT_EQ(visible_list.count, 4);  // the four sides; the base faces away
    int drawn = 0;
    for (auto p : back_buffer)
        if (p != BACKGROUND) {
            ASSERT_GE(p, 128);
            ASSERT_LE(p, 128 + 62);
            ++drawn;
        }
    // The range checks above would also pass on an untouched buffer; this count makes sure the
    // pyramid was really painted.
    EXPECT_GT(drawn, 5'000);
    // The render masked the instance's angle in place.
    EXPECT_EQ(object.angle_y, 0x40);
}

}  // namespace
