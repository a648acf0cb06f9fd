// The model records and the table of the sixteen models, and the start-up
// step that fills in their face and vertex normals. Tables are addressed by
// 16-bit byte offsets into one block, model_block: model_data in the show
// (init_models points the engine at it), a fixture block in tests.
#pragma once
#include <array>
#include <cstdint>

#include "intro/assets/model_layout.h"

struct Vertex {
    std::int16_t x;
    std::int16_t z;
    std::int16_t y;
    std::int16_t normal_x;
    std::int16_t normal_z;
    std::int16_t normal_y;
};
static_assert(sizeof(Vertex) == 12);

struct Face {
    std::uint16_t vertex_a;  // byte offsets in the vertex table: index × 12
    std::uint16_t vertex_b;
    std::uint16_t vertex_c;
    std::uint16_t colour;    // low byte palette base; high byte the drawing mode once copied
    std::int16_t normal_x;
    std::int16_t normal_y;
    std::int16_t normal_z;
    std::uint16_t uv_a;      // low byte u, high byte v
    std::uint16_t uv_b;
    std::uint16_t uv_c;
};
static_assert(sizeof(Face) == 20);

struct MorphTarget {
    std::int16_t x;
    std::int16_t z;
    std::int16_t y;
};
static_assert(sizeof(MorphTarget) == 6);

struct Model {
    std::uint16_t vertices;      // byte offset of the vertex table
    std::uint16_t faces;         // byte offset of the face table
    std::uint16_t vertex_count;
    std::uint16_t face_count;
    std::uint16_t morph_target;  // byte offset of the morph-target table, 0 if none
};
static_assert(sizeof(Model) == 10);

constexpr std::int32_t VERTEX_BYTES = sizeof(Vertex);
constexpr std::int32_t FACE_NORMAL_LENGTH = 256;
constexpr std::int32_t VERTEX_NORMAL_LENGTH = 251;

// In the order init_models processes them: model n is model_table[n − 1],
// placed in model_data as the art's generator laid it out.
constexpr std::array<Model, MODEL_COUNT> model_table = [] {
    std::array<Model, MODEL_COUNT> table{};
    for (std::size_t i = 0; i < MODEL_COUNT; ++i) {
        const ModelLayout& l = model_layout[i];
        table[i] = Model{l.vertices, l.faces, l.vertex_count, l.face_count, l.morph_target};
    }
    return table;
}();

// Model n, 1–16, as the show numbers them.
constexpr const Model& model(int number) { return model_table[static_cast<std::size_t>(number - 1)]; }

// The block every table offset refers to.
extern std::uint8_t* model_block;

inline Vertex* vertex_table(std::uint16_t offset) {
    return reinterpret_cast<Vertex*>(model_block + offset);
}
inline Face* face_table(std::uint16_t offset) {
    return reinterpret_cast<Face*>(model_block + offset);
}
inline MorphTarget* morph_table(std::uint16_t offset) {
    return reinterpret_cast<MorphTarget*>(model_block + offset);
}

// Points model_block at model_data and fills in the normals of models 1–16.
void init_models();
void compute_face_normals(const Model& m);
// Reads the face normals, so it follows compute_face_normals of the model.
void compute_vertex_normals(const Model& m);
// Seven halving steps from 255, no convergence test; never 0.
std::uint32_t approx_sqrt(std::uint32_t n);
