// Key-frame paths for whole instance lists, sine ripples that bend a model's
// vertex positions in place, and the save area that keeps a rest shape for
// the ripples to start from each frame.
#pragma once
#include <array>
#include <cstdint>

#include "intro/engine/transform.h"

struct KeyFrame {
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;
    std::int16_t angle_x;  // 0 … 0x7FE
    std::int16_t angle_y;
    std::int16_t angle_z;
};
static_assert(sizeof(KeyFrame) == 12);

// Key frame k starts KEY_STRIDE bytes after frame k − 1: room for 16 objects.
constexpr int KEY_STRIDE = 192;
constexpr int KEY_FRAME_OBJECTS = KEY_STRIDE / static_cast<int>(sizeof(KeyFrame));

// Poses count instances (at most 16) between key frames key_time >> 14 and
// the next, at fraction (key_time >> 4) & 1023; key_table is frame 0's first
// record.
void interpolate_keys(ObjectInstance* first, int count, const KeyFrame* key_table);

// Ripples model 9's 369 vertices (x, y and z) with ripple_phase and
// ripple_frequency.
void ripple_wave();
// Ripples a flat model's vertices: x sideways, z along a diagonal wave.
void ripple_flag(std::uint16_t vertices, std::uint16_t vertex_count);

constexpr int VERTEX_SAVE_BYTES = 4'428;  // model 9's vertex table
alignas(4) extern std::array<std::uint8_t, VERTEX_SAVE_BYTES> vertex_save_area;

// Copy count Vertex records between a vertex table and vertex_save_area at
// byte save_offset.
void save_vertices(std::uint16_t vertices, std::uint16_t save_offset, std::uint16_t count);
void restore_vertices(std::uint16_t vertices, std::uint16_t save_offset, std::uint16_t count);
