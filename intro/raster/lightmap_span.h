// The light-map span, the innermost loop of the show, in the three forms it
// could take: a plain loop, the same loop unrolled by the compiler, and one
// unrolled by hand with a computed entry (Duff's device). All three write
// the same pixels; the benchmark picks the one fill_lightmap_triangle uses.
#pragma once
#include <cstdint>

#include "intro/raster/light_map.h"
#include "intro/raster/mapped_row.h"

enum class SpanForm { plain, compiler_unrolled, hand_unrolled };

// The form fill_lightmap_triangle draws with.
constexpr SpanForm LIGHTMAP_SPAN_FORM = SpanForm::plain;

namespace lightmap_span_detail {

// One pixel: the entry at row (high byte of v), column (high byte of u).
template <int Direction>
inline void texel(std::uint8_t*& pixel, std::uint32_t& u, std::uint32_t& v, std::uint32_t du,
                  std::uint32_t dv, std::uint8_t colour, const std::uint8_t* map) {
    *pixel = static_cast<std::uint8_t>(map[(v & 0xFF00u) | ((u >> 8) & 0xFFu)] | colour);
    pixel += Direction;
    u += du;
    v += dv;
}

}  // namespace lightmap_span_detail

template <SpanForm Form>
struct LightMapTexels {
    std::uint8_t colour_byte;

    template <int Direction>
    void span(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v,
              std::uint32_t du, std::uint32_t dv) const {
        using lightmap_span_detail::texel;
        // In locals, so that the pixel stores cannot be taken to change them.
        const std::uint8_t* map = light_map.data();
        const std::uint8_t colour = colour_byte;
        if constexpr (Form == SpanForm::plain) {
            for (int k = 0; k < count; ++k) texel<Direction>(pixel, u, v, du, dv, colour, map);
        } else if constexpr (Form == SpanForm::compiler_unrolled) {
#pragma GCC unroll 8
            for (int k = 0; k < count; ++k) texel<Direction>(pixel, u, v, du, dv, colour, map);
        } else {
            // count ≥ 1: enter the run of eight at the step that leaves a
            // multiple of eight.
            int rounds = (count + 7) / 8;
            switch (count % 8) {
                case 0: do { texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 7: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 6: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 5: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 4: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 3: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 2: texel<Direction>(pixel, u, v, du, dv, colour, map); [[fallthrough]];
                case 1: texel<Direction>(pixel, u, v, du, dv, colour, map);
                        } while (--rounds > 0);
            }
        }
    }
};

template <SpanForm Form>
inline void fill_lightmap_triangle_as(TriangleBlock& block) {
    walk_mapped_triangle(block, LightMapTexels<Form>{block.colour_byte});
}
