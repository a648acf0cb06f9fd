// Object instances and their transform: the rotation matrix of an instance,
// the morph blend, the position (before or after the rotation), and the
// projection of every vertex into the work area, which holds the projected
// vertices and the frame faces of one render_objects call.
#pragma once
#include <array>
#include <cstdint>

#include "intro/engine/models.h"

// Drawing modes, the low four bits of an instance's mode word.
constexpr std::uint16_t DRAW_FLAT = 0;
constexpr std::uint16_t DRAW_ENVMAP = 3;
constexpr std::uint16_t DRAW_TINT = 4;    // bits 4–7 of the mode word: the tint
constexpr std::uint16_t DRAW_BUMP = 5;

constexpr std::int32_t VIEW_DISTANCE = 400;
constexpr std::int32_t NEAR_LIMIT = 10;
constexpr std::int16_t NEAR_FLAG = -32000;

struct ObjectInstance {
    std::uint16_t vertex_count;
    std::uint16_t face_count;
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;             // ordinary mode: subtracted from the depth
    std::uint16_t angle_x;      // applied last
    std::uint16_t angle_y;
    std::uint16_t angle_z;      // applied first
    std::uint16_t vertices;     // byte offsets in the model block
    std::uint16_t faces;
    std::uint16_t mode;
    std::uint16_t morph_target; // 0: no morph
    std::uint8_t morph_phase;
    std::uint8_t morph_shift;
};
static_assert(sizeof(ObjectInstance) == 26);

// An instance of a model at the origin, unrotated, unmorphed.
constexpr ObjectInstance instance_of(const Model& m, std::uint16_t mode) {
    return ObjectInstance{m.vertex_count, m.face_count, 0, 0, 0, 0, 0, 0,
                          m.vertices, m.faces, mode, 0, 0, 0};
}

struct ProjectedVertex {
    std::int16_t screen_x;
    std::int16_t depth;          // view depth without the view distance, or NEAR_FLAG
    std::int16_t screen_y;
    std::int16_t view_normal_x;  // DRAW_ENVMAP only
    std::int16_t view_normal_y;
    std::int16_t unused;
};
static_assert(sizeof(ProjectedVertex) == 12);

// A Face whose corners are byte offsets of ProjectedVertex records (index ×
// 12) and whose colour carries the mode in its high byte.
using FrameFace = Face;

constexpr int MAX_FRAME_VERTICES = 1'330;
constexpr int MAX_FRAME_FACES = 2'450;

struct WorkArea {
    std::array<ProjectedVertex, MAX_FRAME_VERTICES> vertices;
    std::array<FrameFace, MAX_FRAME_FACES> faces;
    std::uint16_t vertex_count;
    std::uint16_t face_count;
};
static_assert(sizeof(WorkArea::vertices) + sizeof(WorkArea::faces) == 64'960);

extern WorkArea work_area;

void reset_work_area();
// Masks the instance's angles, then appends its frame faces and projected
// vertices to the work area.
void transform_object(ObjectInstance& object);
