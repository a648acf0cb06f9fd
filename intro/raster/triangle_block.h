// The rasterizer's input: one triangle's three corners with their texture
// coordinates, and the per-face values the fillers read. The fillers reorder
// its corners in place.
#pragma once
#include <array>
#include <cstdint>

struct TriangleCorner {
    std::int32_t screen_x;
    std::int32_t screen_y;
    std::uint16_t u;  // 8.8: high byte the texture column
    std::uint16_t v;  // 8.8: high byte the texture row
};
static_assert(sizeof(TriangleCorner) == 12);

struct TriangleBlock {
    std::array<TriangleCorner, 3> corners;  // a, b, c on entry
    std::uint8_t colour_byte;
    std::uint16_t tint_flag;       // flat filler only: 1 tints, anything else paints
    std::uint16_t light_position;  // bump filler only: light-map offset, row high byte
};
