// The transform: matrix, projection, near flag, angle masking, morph blend,
// orbit mode, rotated normals and the copy of the faces into the work area.
#include <gtest/gtest.h>

#include "intro/engine/transform.h"
#include "intro/engine/trig.h"
#include "tests/engine/engine_support.h"

using namespace engine_test;

namespace {

struct ProjectionCase {
    const char* name;
    Point vertex;
    std::array<std::uint16_t, 3> angles;  // x, y, z
    std::int16_t screen_x, screen_y, depth;
};

class Projection : public EngineTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(Projection, PlacesTheVertex) {
    const ProjectionCase& c = GetParam();
    const Model m = block.add_model({c.vertex}, {});
    transform_one(m, DRAW_FLAT, {0, 0, 0}, c.angles);
    const ProjectedVertex& p = work_area.vertices[0];
    EXPECT_EQ(p.screen_x, c.screen_x);
    EXPECT_EQ(p.screen_y, c.screen_y);
    EXPECT_EQ(p.depth, c.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Projection,
    ::testing::Values(
        // The unrotated diagonal is 32766/32768 and the final shift floors.
        ProjectionCase{"right_100", {100, 0, 0}, {0, 0, 0}, 259, 100, 0},
        ProjectionCase{"left_100", {-100, 0, 0}, {0, 0, 0}, 60, 100, 0},
        ProjectionCase{"down_100", {0, 100, 0}, {0, 0, 0}, 160, 199, 0},
        // w = 11: still projected, far out to the side.
        ProjectionCase{"nearest", {100, 0, -389}, {0, 0, 0}, 3'796, 100, -389},
        ProjectionCase{"far", {100, 100, 400}, {0, 0, 0}, 210, 150, 399},
        // Quarter turns: about Z, +X goes up; about X, +Y comes toward the
        // viewer; about Y, +X comes toward the viewer.
        ProjectionCase{"quarter_turn_z", {100, 0, 0}, {0, 0, 0x200}, 159, 0, 0},
        ProjectionCase{"quarter_turn_x", {0, 100, 0}, {0x200, 0, 0}, 160, 99, -100},
        ProjectionCase{"quarter_turn_y", {100, 0, 0}, {0, 0x200, 0}, 159, 100, -100}),
    case_name);

TEST_F(EngineTest, VertexAtTheNearLimitIsFlaggedAndNotProjected) {
    const Model m = block.add_model({{100, 0, -390}, {0, 0, -1'000}, {5, 5, -389}}, {});
    work_area.vertices[0] = {111, 222, 333, 444, 555, 0};
    work_area.vertices[1] = {111, 222, 333, 444, 555, 0};
    transform_one(m, DRAW_ENVMAP);
    for (int i = 0; i < 2; ++i) {
        const ProjectedVertex& p = work_area.vertices[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.depth, NEAR_FLAG) << i;
        // Nothing else of it is written.
        EXPECT_EQ(p.screen_x, 111);
        EXPECT_EQ(p.screen_y, 333);
        EXPECT_EQ(p.view_normal_x, 444);
        EXPECT_EQ(p.view_normal_y, 555);
    }
    EXPECT_EQ(work_area.vertices[2].depth, -389);
}

TEST_F(EngineTest, AnglesAreMaskedAndWrittenBack) {
    const Model m = block.add_model({{0, 0, 0}}, {});
    const ObjectInstance object = transform_one(m, DRAW_FLAT, {0, 0, 0}, {0x801, 0x7FF, 0xFFFF});
    EXPECT_EQ(object.angle_x, 0);
    EXPECT_EQ(object.angle_y, 0x7FE);
    EXPECT_EQ(object.angle_z, 0x7FE);
}

struct MorphCase {
    const char* name;
    std::uint16_t morph_clock;
    std::uint8_t shift, phase;
    std::int16_t depth;  // the blended z (= w for a target 256 away) after the 32766 diagonal
};

class Morph : public EngineTest, public ::testing::WithParamInterface<MorphCase> {};

TEST_P(Morph, BlendsByTheSineOfTheMorphClock) {
    const MorphCase& c = GetParam();
    const Model m = block.add_model({{0, 0, 0}, {0, 0, 100}}, {});
    ObjectInstance object = instance_of(m, DRAW_FLAT);
    object.morph_target = block.add_morph({{0, 0, 256}, {0, 0, -100}});
    object.morph_shift = c.shift;
    object.morph_phase = c.phase;
    engine_settings.morph_clock = c.morph_clock;
    transform_object(object);
    EXPECT_EQ(work_area.vertices[0].depth, c.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Weights, Morph,
    ::testing::Values(MorphCase{"m0_half_way", 0, 0, 0, 127},          // w = 128
                      MorphCase{"m32", 0, 0, 32, 217},                 // w = 218
                      MorphCase{"m64_nearly_the_target", 64, 0, 0, 254},  // w = 255
                      MorphCase{"m192_the_stored_shape", 192 << 3, 3, 0, 0},  // w = 0
                      // m = (0x0123 >> 2) + 0xFF = 0x147 → 0x47; w = 254.
                      MorphCase{"m0x47", 0x0123, 2, 0xFF, 253},
                      // Shifts of 16 and more empty the clock: m = phase.
                      MorphCase{"shift_20", 0xFFFF, 20, 64, 254}),
    case_name);

TEST_F(EngineTest, MorphDifferenceIsTakenTowardTheTarget) {
    // Vertex 1: z 100 toward −100 at w = 128 lands half-way, at 0.
    const Model m = block.add_model({{0, 0, 0}, {0, 0, 100}}, {});
    ObjectInstance object = instance_of(m, DRAW_FLAT);
    object.morph_target = block.add_morph({{0, 0, 256}, {0, 0, -100}});
    transform_object(object);
    EXPECT_EQ(work_area.vertices[1].depth, 0);
}

TEST_F(EngineTest, OrbitModeAddsThePositionBeforeTheRotation) {
    const Model m = block.add_model({{0, 0, 0}}, {});
    transform_one(m, DRAW_FLAT, {100, 0, 200});
    // Ordinary mode: translated after the rotation, toward the viewer.
    EXPECT_EQ(work_area.vertices[0].depth, -200);
    EXPECT_EQ(work_area.vertices[0].screen_x, 360);
    engine_settings.orbit_mode = 1;
    transform_one(m, DRAW_FLAT, {100, 0, 200});
    // Orbit mode: rotated with the model, pushed away.
    EXPECT_EQ(work_area.vertices[0].depth, 199);
    EXPECT_EQ(work_area.vertices[0].screen_x, 226);
}

TEST_F(EngineTest, ScreenCentreMovesTheProjection) {
    const Model m = block.add_model({{100, 100, 0}}, {});
    engine_settings.screen_centre_x = 20;
    engine_settings.screen_centre_y = -50;
    transform_one(m, DRAW_FLAT);
    EXPECT_EQ(work_area.vertices[0].screen_x, 119);
    EXPECT_EQ(work_area.vertices[0].screen_y, 49);
}

TEST_F(EngineTest, OnlyEnvmapInstancesRotateTheirVertexNormals) {
    Model m = block.add_model({{0, 0, 0}}, {});
    block.vertex(m, 0).normal_z = 251;
    block.vertex(m, 0).normal_x = 100;
    transform_one(m, DRAW_ENVMAP);
    EXPECT_EQ(work_area.vertices[0].view_normal_x, 99);  // 32766 × 100 >> 15
    EXPECT_EQ(work_area.vertices[0].view_normal_y, 0);
    // A quarter turn about Y swings the normal's Z into X: (−13 × 100 + 32767 × 251) >> 15.
    transform_one(m, DRAW_ENVMAP, {0, 0, 0}, {0, 0x200, 0});
    EXPECT_EQ(work_area.vertices[0].view_normal_x, 250);
    // Other modes, and a mode word with more than the mode in it, leave them.
    for (std::uint16_t mode : {DRAW_FLAT, DRAW_TINT, DRAW_BUMP, std::uint16_t{DRAW_ENVMAP | 0x10}}) {
        work_area.vertices[0].view_normal_x = 1'234;
        transform_one(m, mode, {0, 0, 0}, {0, 0x200, 0});
        EXPECT_EQ(work_area.vertices[0].view_normal_x, 1'234) << mode;
    }
}

struct FaceNormalCase {
    const char* name;
    std::uint16_t mode;
    std::array<std::int16_t, 3> rotated;  // x, y, z of the frame face's normal
};

class RotatedFaceNormal : public EngineTest, public ::testing::WithParamInterface<FaceNormalCase> {};

TEST_P(RotatedFaceNormal, FollowsTheMode) {
    const FaceNormalCase& c = GetParam();
    const Model m = block.add_quad(10);
    block.face(m, 0).normal_x = 256;
    block.face(m, 0).normal_y = 0;
    block.face(m, 0).normal_z = 256;
    transform_one(m, c.mode, {0, 0, 0}, {0, 0x200, 0});
    const FrameFace& f = work_area.faces[0];
    EXPECT_EQ((std::array{f.normal_x, f.normal_y, f.normal_z}), c.rotated);
}

// A quarter turn about Y: X row (−13, 0, 32767), Z row (−32765, 0, −13).
INSTANTIATE_TEST_SUITE_P(
    Modes, RotatedFaceNormal,
    ::testing::Values(FaceNormalCase{"flat_rotates_z", DRAW_FLAT, {256, 0, -257}},
                      FaceNormalCase{"bump_rotates_all", DRAW_BUMP, {255, 0, -257}},
                      FaceNormalCase{"envmap_keeps_the_model_normal", DRAW_ENVMAP, {256, 0, 256}},
                      FaceNormalCase{"tint_keeps_the_model_normal", 0x84, {256, 0, 256}}),
    case_name);

TEST_F(EngineTest, UnrotatedFaceNormal256ComesOut255) {
    const Model m = block.add_quad(10);
    block.face(m, 0).normal_z = 256;
    transform_one(m, DRAW_FLAT);
    EXPECT_EQ(work_area.faces[0].normal_z, 255);
}

TEST_F(EngineTest, FacesAreCopiedRebasedWithTheModeInTheColour) {
    const Model m = block.add_quad(10, 0x80);
    ObjectInstance objects[2] = {instance_of(m, DRAW_ENVMAP), instance_of(m, 0x84)};
    transform_object(objects[0]);
    transform_object(objects[1]);
    EXPECT_EQ(work_area.vertex_count, 8);
    EXPECT_EQ(work_area.face_count, 4);
    // The second instance's corners refer to its own projected vertices 4–7.
    EXPECT_EQ(work_area.faces[2].vertex_a, block.face(m, 0).vertex_a + 4 * 12);
    EXPECT_EQ(work_area.faces[3].vertex_b, block.face(m, 1).vertex_b + 4 * 12);
    EXPECT_EQ(work_area.faces[0].colour, 0x0380);
    EXPECT_EQ(work_area.faces[2].colour, 0x8480);
    // The model itself is not changed.
    EXPECT_EQ(block.face(m, 0).colour, 0x80);
}

}  // namespace
