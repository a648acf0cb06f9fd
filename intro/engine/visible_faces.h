// The visible face list of one render_objects call: the near, far and
// back-face tests, one 16-bit depth key per face, and the sort that orders
// the list farthest first (the engine paints back to front, no depth buffer).
#pragma once
#include <array>
#include <cstdint>

#include "intro/engine/transform.h"

constexpr std::int32_t FAR_LIMIT = 15'000;
constexpr std::int32_t DEPTH_KEY_BIAS = 16'000;

struct VisibleFace {
    std::uint16_t face;  // index in work_area.faces
    std::uint16_t key;   // ⌊depth sum / 2⌋ − 16,000, unsigned
};
static_assert(sizeof(VisibleFace) == 4);

struct VisibleList {
    std::array<VisibleFace, MAX_FRAME_FACES> entries;
    std::array<VisibleFace, MAX_FRAME_FACES> spare;  // the sort's second buffer
    std::uint16_t count;
};

extern VisibleList visible_list;

// Appends every frame face that passes the tests, in work-area order.
void build_visible_faces();
// A stable sort by key, the largest key first: the order sixteen stable
// one-bit passes from bit 0 give.
void sort_visible_faces();
