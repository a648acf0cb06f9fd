// The bump filler's texel rule over the mapped walk. The span is a plain
// loop: two table reads a pixel.
#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"
#include "intro/raster/mapped_row.h"

namespace {

struct BumpTexels {
    std::uint8_t colour_byte;
    std::uint16_t light_position;

    template <int Direction>
    void span(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v,
              std::uint32_t du, std::uint32_t dv) const {
        // In locals, so that the pixel stores cannot be taken to change them.
        const std::uint8_t* map = light_map.data();
        const std::int16_t* bumps = bump_texture.data();
        const std::uint8_t colour = colour_byte;
        const std::uint32_t light = light_position;
        for (int k = 0; k < count; ++k) {
            // Row = high byte of v, column = high byte of u modulo 128.
            const std::int16_t e = bumps[((v >> 1) & 0x7F80u) | ((u >> 8) & 0x7Fu)];
            const auto offset = static_cast<std::uint16_t>(light + static_cast<std::uint32_t>(e));
            *pixel = static_cast<std::uint8_t>(map[offset] | colour);
            pixel += Direction;
            u += du;
            v += dv;
        }
    }
};

}  // namespace

void fill_bump_triangle(TriangleBlock& block) {
    walk_mapped_triangle(block, BumpTexels{block.colour_byte, block.light_position});
}
