// The walk all three fillers share: rejection, corner order, the long and the
// short edge stepped down the rows in 16.16, the split of the short edge at
// the middle row, and for the mapped fillers the one texture gradient and
// span direction of the whole triangle. A filler hands in a row routine that
// draws one visible row from the two edge columns; that routine is the only
// place where the fillers differ.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>

#include "intro/display/back_buffer.h"
#include "intro/raster/fixed_point.h"
#include "intro/raster/triangle_block.h"

constexpr std::int32_t VIEW_LAST_COLUMN = SCREEN_WIDTH - 1;  // 319

// What the mapped fillers carry across a span, fixed for the whole triangle.
struct Gradient {
    std::uint16_t du = 0;  // 8.8 per pixel
    std::uint16_t dv = 0;
    int direction = 1;     // +1: spans run right from the long edge, −1: left
};

// One row's change of an edge's position: d × 65,536 (wrapping in 32 bits)
// over h rows, truncated toward zero. h is at least 1 wherever it is used.
constexpr std::int32_t edge_step(std::int32_t d, std::int32_t h) {
    return trunc_div32(shl32(d, 16), h);
}

// A 16-bit coordinate difference read as signed, over a width, kept to 16 bits.
constexpr std::uint16_t sdiv16(std::uint16_t to, std::uint16_t from, std::int32_t width) {
    return wrap16u(trunc_div32(diff16(to, from), width));
}

// The column of a 16.16 edge position, rounded toward minus infinity.
constexpr std::int32_t edge_column(std::uint32_t position) {
    return static_cast<std::int32_t>(sar(static_cast<std::int32_t>(position), 16));
}

struct Edge {
    std::uint32_t position;  // 16.16, wrapping
    std::uint32_t step;
};

// Everything the row loop needs, worked out once per triangle.
struct TriangleWalk {
    std::int32_t top_y, split_y, bottom_y;
    Edge long_edge;
    Edge short_edge;
    std::uint32_t lower_step;  // the short edge's step from split_y on
    std::uint16_t u, v;        // the long edge's texture coordinates
    std::uint16_t du_row, dv_row;
    Gradient gradient;
};

namespace edge_walk_detail {

inline void order_by_row(TriangleCorner& first, TriangleCorner& second) {
    if (first.screen_y > second.screen_y) std::swap(first, second);
}

// The per-pixel gradient from the middle corner's row, and the direction
// the spans run from the long edge.
inline Gradient span_gradient(const TriangleCorner& top, const TriangleCorner& mid,
                              const TriangleCorner& bot, bool flat_top, std::int32_t height,
                              std::int32_t upper_height) {
    Gradient g;
    if (flat_top) {
        const std::int32_t width = std::max(sub32(mid.screen_x, top.screen_x), 1);
        g.du = sdiv16(mid.u, top.u, width);
        g.dv = sdiv16(mid.v, top.v, width);
        return g;
    }
    // Where the long edge crosses the middle row.
    const auto across = [&](std::int32_t from, std::int32_t d) {
        return from + trunc_div(std::int64_t{d} * upper_height, height);
    };
    const std::int16_t split_x = wrap16(across(top.screen_x, wrap16(sub32(bot.screen_x, top.screen_x))));
    const std::uint16_t split_u = wrap16u(across(top.u, diff16(bot.u, top.u)));
    const std::uint16_t split_v = wrap16u(across(top.v, diff16(bot.v, top.v)));
    if (split_x == mid.screen_x) {
        g.du = 1;
        g.dv = 1;
        return g;
    }
    if (split_x > mid.screen_x) g.direction = -1;
    const std::int32_t width = split_x < mid.screen_x ? sub32(mid.screen_x, split_x) : sub32(split_x, mid.screen_x);
    g.du = sdiv16(mid.u, split_u, width);
    g.dv = sdiv16(mid.v, split_v, width);
    return g;
}

}  // namespace edge_walk_detail

// Rejects the triangle, or sets up its walk: the block's corners sorted by
// row (a flat top's left corner first), the two edges and, for the mapped
// fillers, the gradient and the long edge's texture steps a row. False when
// nothing is drawn.
template <bool Mapped>
inline bool set_up_walk(TriangleBlock& block, TriangleWalk& walk) {
    auto& c = block.corners;
    const auto [min_x, max_x] = std::minmax({c[0].screen_x, c[1].screen_x, c[2].screen_x});
    if (max_x < 0 || min_x > VIEW_LAST_COLUMN) return false;

    edge_walk_detail::order_by_row(c[0], c[1]);
    edge_walk_detail::order_by_row(c[1], c[2]);
    edge_walk_detail::order_by_row(c[0], c[1]);
    if (c[0].screen_y > VIEW_LAST_ROW || c[2].screen_y < VIEW_FIRST_ROW) return false;
    if (c[0].screen_y == c[2].screen_y) return false;

    const bool flat_top = c[0].screen_y == c[1].screen_y;
    // A flat top is walked from its left corner; the spans then run right.
    if (flat_top && c[1].screen_x < c[0].screen_x) std::swap(c[0], c[1]);
    const TriangleCorner& top = c[0];
    const TriangleCorner& mid = c[1];
    const TriangleCorner& bot = c[2];

    const std::int32_t height = sub32(bot.screen_y, top.screen_y);
    const std::int32_t upper_height = sub32(mid.screen_y, top.screen_y);
    const std::int32_t lower_height = sub32(bot.screen_y, mid.screen_y);
    walk.top_y = top.screen_y;
    walk.split_y = mid.screen_y;
    walk.bottom_y = bot.screen_y;

    const auto at = [](std::int32_t x) { return static_cast<std::uint32_t>(shl32(x, 16)); };
    walk.long_edge = {at(top.screen_x), static_cast<std::uint32_t>(edge_step(sub32(bot.screen_x, top.screen_x), height))};
    // A flat top has no upper part: the short edge starts at the middle
    // corner and takes its lower step on the first row.
    walk.short_edge = flat_top ? Edge{at(mid.screen_x), 0}
                               : Edge{walk.long_edge.position,
                                      static_cast<std::uint32_t>(edge_step(sub32(mid.screen_x, top.screen_x), upper_height))};
    walk.lower_step =
        lower_height > 0 ? static_cast<std::uint32_t>(edge_step(sub32(bot.screen_x, mid.screen_x), lower_height)) : 0;

    walk.u = top.u;
    walk.v = top.v;
    walk.du_row = 0;
    walk.dv_row = 0;
    walk.gradient = Gradient{};
    if constexpr (Mapped) {
        walk.gradient = edge_walk_detail::span_gradient(top, mid, bot, flat_top, height, upper_height);
        walk.du_row = sdiv16(bot.u, top.u, height);
        walk.dv_row = sdiv16(bot.v, top.v, height);
    }
    return true;
}

namespace edge_walk_detail {

// Moves the edges, and for the mapped fillers the long edge's (u, v), down
// by a number of rows at once: modulo 2^32 and 2^16 that is the same as
// stepping row by row.
template <bool Mapped>
inline void advance(TriangleWalk& walk, std::int32_t rows) {
    const auto n = static_cast<std::uint32_t>(rows);
    walk.long_edge.position += n * walk.long_edge.step;
    walk.short_edge.position += n * walk.short_edge.step;
    if constexpr (Mapped) {
        walk.u = wrap16u(walk.u + n * walk.du_row);
        walk.v = wrap16u(walk.v + n * walk.dv_row);
    }
}

// Draws the rows y … end − 1 that lie within rows 16–183 and leaves the walk
// at row end.
template <bool Mapped, class DrawRow>
inline void walk_part(TriangleWalk& walk, std::int32_t y, std::int32_t end, DrawRow& draw_row) {
    const std::int32_t first = std::max(y, VIEW_FIRST_ROW);
    const std::int32_t last = std::min(end, VIEW_LAST_ROW + 1);
    if (first >= last) {
        advance<Mapped>(walk, sub32(end, y));
        return;
    }
    advance<Mapped>(walk, sub32(first, y));
    std::uint8_t* row = back_buffer.data() + first * SCREEN_WIDTH;
    for (std::int32_t r = first; r < last; ++r, row += SCREEN_WIDTH) {
        draw_row(row, edge_column(walk.long_edge.position), edge_column(walk.short_edge.position), walk.u, walk.v,
                 std::as_const(walk.gradient));
        advance<Mapped>(walk, 1);
    }
    advance<Mapped>(walk, sub32(end, last));
}

}  // namespace edge_walk_detail

// Calls draw_row(row, long_column, short_column, u, v, gradient) for every
// row 16–183 the walk covers, where row is the first byte of that row of
// back_buffer and (u, v) the long edge's texture coordinates on it. Two
// parts: the upper on the short edge's upper step, the lower on its lower
// step from where the truncated upper steps left it.
template <bool Mapped, class DrawRow>
inline void walk_rows(TriangleWalk& walk, DrawRow&& draw_row) {
    edge_walk_detail::walk_part<Mapped>(walk, walk.top_y, walk.split_y, draw_row);
    walk.short_edge.step = walk.lower_step;
    edge_walk_detail::walk_part<Mapped>(walk, walk.split_y, walk.bottom_y, draw_row);
}

template <bool Mapped, class DrawRow>
inline void walk_triangle(TriangleBlock& block, DrawRow&& draw_row) {
    TriangleWalk walk;
    if (set_up_walk<Mapped>(block, walk)) walk_rows<Mapped>(walk, draw_row);
}
