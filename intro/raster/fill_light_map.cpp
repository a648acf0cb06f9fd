// The light-map filler's texel rule over the mapped walk. The span is a
// plain loop: one table read a pixel.
#include "intro/raster/fill_light_map.h"
#include "intro/raster/mapped_row.h"

namespace {

struct LightMapTexels {
    std::uint8_t colour_byte;

    template <int Direction>
    void span(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v,
              std::uint32_t du, std::uint32_t dv) const {
        // In locals, so that the pixel stores cannot be taken to change them.
        const std::uint8_t* map = light_map.data();
        const std::uint8_t colour = colour_byte;
        for (int k = 0; k < count; ++k) {
            // Row = high byte of v, column = high byte of u.
            *pixel = static_cast<std::uint8_t>(map[(v & 0xFF00u) | ((u >> 8) & 0xFFu)] | colour);
            pixel += Direction;
            u += du;
            v += dv;
        }
    }
};

}  // namespace

void fill_light_map_triangle(TriangleBlock& block) {
    walk_mapped_triangle(block, LightMapTexels{block.colour_byte});
}
