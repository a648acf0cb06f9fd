// The stored models as the engine sees them: their normals after
// init_models, and the scene lists against the work area's capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "intro/assets/assets.h"
#include "intro/engine/models.h"
#include "intro/engine/transform.h"

namespace {

// init_models writes into model_data; every test here puts the stored
// block back, so the checks of the stored data hold in any order.
class InitialisedModels : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved_.data(), model_data, MODEL_DATA_BYTES);
        init_models();
    }
    void TearDown() override { std::memcpy(model_data, saved_.data(), MODEL_DATA_BYTES); }

private:
    std::vector<std::uint8_t> saved_ = std::vector<std::uint8_t>(MODEL_DATA_BYTES);
};

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

TEST_F(InitialisedModels, EveryNormalIsSetButThoseOfTheTwoCollinearFacesOfModel11) {
    for (int number = 1; number <= MODEL_COUNT; ++number) {
        const Model& m = model(number);
        const Face* faces = face_table(m.faces);
        int zero = 0;
        for (int f = 0; f < m.face_count; ++f) {
            const Face& face = faces[f];
            double n = length(face.normal_x, face.normal_y, face.normal_z);
            if (n == 0) {
                ++zero;
                continue;
            }
            // an integer root of the squared length: never short of 256
            EXPECT_GE(n, 253.0) << "model " << number << " face " << f;
            EXPECT_LE(n, 330.0) << "model " << number << " face " << f;
        }
        EXPECT_EQ(zero, number == 11 ? 2 : 0) << "model " << number;
        const Vertex* vertices = vertex_table(m.vertices);
        for (int i = 0; i < m.vertex_count; ++i) {
            double n = length(vertices[i].normal_x, vertices[i].normal_y, vertices[i].normal_z);
            EXPECT_GE(n, 240.0) << "model " << number << " vertex " << i;
            EXPECT_LE(n, 270.0) << "model " << number << " vertex " << i;
        }
    }
}

// The bump filler looks the rotated face normal up in the arc-sine table,
// which ends at 256: the cubes' normals must not reach past it.
TEST_F(InitialisedModels, CubeFaceNormalsFitTheArcSineTable) {
    for (int number : {14, 15}) {
        const Model& m = model(number);
        const Face* faces = face_table(m.faces);
        for (int f = 0; f < m.face_count; ++f) {
            EXPECT_EQ(length(faces[f].normal_x, faces[f].normal_y, faces[f].normal_z), 256.0) << number;
        }
    }
}

struct SceneList {
    const char* name;
    std::vector<int> models;
};

// The models of every object list the scenes draw in one render call.
const SceneList SCENE_LISTS[] = {
    {"title", {1}},
    {"formation", {2, 1, 3, 3, 4, 5, 7, 8, 7, 8, 6, 6, 6, 6, 6, 6}},
    {"ripple", {9, 10}},
    {"plate", {16}},
    {"cluster", {15, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}},
    {"credits group", {1, 1, 14, 14, 14}},
    {"credit 1", {11}},
    {"credit 2", {12}},
    {"credit 3", {13}},
    {"finale", std::vector<int>(16, 14)},
};

TEST(SceneLists, FitTheWorkAreaAndTheFormationIsTheLargest) {
    int most_vertices = 0, most_faces = 0;
    for (const SceneList& list : SCENE_LISTS) {
        int vertices = 0, faces = 0;
        for (int number : list.models) {
            vertices += model(number).vertex_count;
            faces += model(number).face_count;
        }
        EXPECT_LE(vertices, MAX_FRAME_VERTICES) << list.name;
        EXPECT_LE(faces, MAX_FRAME_FACES) << list.name;
        most_vertices = std::max(most_vertices, vertices);
        most_faces = std::max(most_faces, faces);
    }
    EXPECT_EQ(most_vertices, 882);
    EXPECT_EQ(most_faces, 1'587);
}

}  // namespace
