// The mapped fillers' row: clip the span that starts at the long edge and
// runs in the triangle's span direction, carry (u, v) over any clipped
// stretch, and hand the span to the filler's texel rule. The span length is
// the distance between the two clipped columns, so where the edges have
// crossed by a pixel it runs on past the short edge.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "intro/raster/edge_walk.h"

// Texels provides span<Direction>(first_pixel, count, u, v, du, dv): it
// writes count pixels from first_pixel, stepping by Direction, the texel of
// each pixel read before (u, v) step on. The 8.8 coordinates arrive in 32-bit
// accumulators of which only the low 16 bits count.
template <class Texels>
struct MappedRow {
    const Texels& texels;

    void operator()(std::uint8_t* row, std::int32_t a, std::int32_t b, std::uint16_t u,
                    std::uint16_t v, const Gradient& g) const {
        // A clipped stretch is crossed with one multiplication; modulo 65,536
        // that equals stepping through it.
        const auto skip = [&](std::int32_t pixels) {
            u = wrap16u(u + static_cast<std::uint32_t>(pixels) * g.du);
            v = wrap16u(v + static_cast<std::uint32_t>(pixels) * g.dv);
        };
        if (g.direction > 0) {
            if (a > VIEW_LAST_COLUMN || b < 0) return;
            b = std::min(b, VIEW_LAST_COLUMN);
            if (a < 0) {
                skip(-a);
                a = 0;
            }
            texels.template span<+1>(row + a, std::abs(b - a) + 1, u, v, g.du, g.dv);
        } else {
            if (a < 0 || b > VIEW_LAST_COLUMN) return;
            b = std::max(b, 0);
            if (a > VIEW_LAST_COLUMN) {
                skip(a - VIEW_LAST_COLUMN);
                a = VIEW_LAST_COLUMN;
            }
            texels.template span<-1>(row + a, std::abs(a - b) + 1, u, v, g.du, g.dv);
        }
    }
};

template <class Texels>
inline void walk_mapped_triangle(TriangleBlock& block, const Texels& texels) {
    walk_triangle<true>(block, MappedRow<Texels>{texels});
}
