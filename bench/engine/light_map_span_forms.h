// Forms of the light-map span that were measured against the product's plain
// loop and not taken: the loop unrolled by the compiler, one unrolled by hand
// with a computed entry (Duff's device), words of four pixels (within a few
// per cent of the plain loop on the show's triangles, either way from run to
// run), and chunks of eight texels stored without a loop for short spans
// (building eight texels costs more than the show's five-pixel spans save).
// All write the pixels of fill_light_map_triangle (the raster tests hold them
// to it); the benchmarks keep them as the alternatives to beat.
#pragma once
#include <cstdint>
#include <cstring>

#include "intro/raster/fill_light_map.h"
#include "intro/raster/mapped_row.h"

namespace bench {

enum class SpanForm { compiler_unrolled, hand_unrolled, words, overlapping_stores };

namespace span_form_detail {

// One pixel: the entry at row (high byte of v), column (high byte of u).
template <int Direction>
inline void texel(std::uint8_t*& pixel, std::uint32_t& u, std::uint32_t& v, std::uint32_t du,
                  std::uint32_t dv, std::uint8_t colour, const std::uint8_t* map) {
    *pixel = static_cast<std::uint8_t>(map[(v & 0xFF00u) | ((u >> 8) & 0xFFu)] | colour);
    pixel += Direction;
    u += du;
    v += dv;
}

// A span drawn four pixels at a time: each word of four texels is built in
// a register and stored at once; the last, partial word is merged into what
// the buffer holds, so the bytes past the span are written back unchanged.
// Every span lies within rows 15–184, so the word reaching three bytes past
// either end stays inside back_buffer.
template <int Direction>
inline void span_in_words(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                          std::uint32_t dv, std::uint8_t colour, const std::uint8_t* map) {
    using Word = std::uint32_t;
    constexpr int W = sizeof(Word);
    const Word colours = static_cast<Word>(0x0101010101010101u * colour);
    for (;;) {
        Word word = 0;
        for (int k = 0; k < W; ++k) {
            const Word t = map[(v & 0xFF00u) | ((u >> 8) & 0xFFu)];
            word |= Direction > 0 ? t << (8 * k) : t << (8 * (W - 1) - 8 * k);
            u += du;
            v += dv;
        }
        word |= colours;
        // Pixel k of the word is at pixel + k going right, pixel − k going left.
        std::uint8_t* at = Direction > 0 ? pixel : pixel - (W - 1);
        if (count >= W) {
            std::memcpy(at, &word, sizeof word);
            count -= W;
            if (count == 0) return;
            pixel += W * Direction;
            continue;
        }
        const Word keep = Direction > 0 ? static_cast<Word>(~Word{0} << (8 * count)) : static_cast<Word>(~Word{0} >> (8 * count));
        Word old;
        std::memcpy(&old, at, sizeof old);
        old = (old & keep) | (word & ~keep);
        std::memcpy(at, &old, sizeof old);
        return;
    }
}

// A span drawn eight texels at a time with no read of the buffer and no
// loop for a span of up to eight pixels: the eight texels are built in a
// word (texel k in byte k, reversed going left, so that the word is in
// memory order), and a short chunk is stored as two words that overlap,
// each holding the bytes of its own pixels.
template <int Direction>
inline void span_in_overlapping_stores(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v,
                                       std::uint32_t du, std::uint32_t dv, std::uint8_t colour,
                                       const std::uint8_t* map) {
    const std::uint64_t colours = 0x0101010101010101u * colour;
    const auto put = [](std::uint8_t* at, auto value) { std::memcpy(at, &value, sizeof value); };
    while (count > 0) {
        std::uint64_t word = 0;
        for (int k = 0; k < 8; ++k) {
            word |= std::uint64_t{map[(v & 0xFF00u) | ((u >> 8) & 0xFFu)]} << (8 * k);
            u += du;
            v += dv;
        }
        word |= colours;
        if constexpr (Direction < 0) word = __builtin_bswap64(word);
        const int n = count < 8 ? count : 8;
        // The chunk's lowest address, and its pixels moved to the word's low bytes.
        std::uint8_t* low = Direction > 0 ? pixel : pixel - (n - 1);
        const std::uint64_t w = Direction > 0 ? word : word >> (8 * (8 - n));
        if (n == 8) {
            put(low, w);
        } else if (n >= 4) {
            put(low, static_cast<std::uint32_t>(w));
            put(low + n - 4, static_cast<std::uint32_t>(w >> (8 * (n - 4))));
        } else if (n >= 2) {
            put(low, static_cast<std::uint16_t>(w));
            put(low + n - 2, static_cast<std::uint16_t>(w >> (8 * (n - 2))));
        } else {
            *low = static_cast<std::uint8_t>(w);
        }
        pixel += 8 * Direction;
        count -= 8;
    }
}

}  // namespace span_form_detail

template <SpanForm Form>
struct LightMapSpanForm {
    std::uint8_t colour_byte;

    template <int Direction>
    void span(std::uint8_t* pixel, int count, std::uint32_t u, std::uint32_t v,
              std::uint32_t du, std::uint32_t dv) const {
        using span_form_detail::texel;
        const std::uint8_t* map = light_map.data();
        const std::uint8_t colour = colour_byte;
        if constexpr (Form == SpanForm::overlapping_stores) {
            span_form_detail::span_in_overlapping_stores<Direction>(pixel, count, u, v, du, dv, colour, map);
        } else if constexpr (Form == SpanForm::words) {
            span_form_detail::span_in_words<Direction>(pixel, count, u, v, du, dv, colour, map);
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
inline void fill_light_map_triangle_as(TriangleBlock& block) {
    walk_mapped_triangle(block, LightMapSpanForm<Form>{block.colour_byte});
}

}  // namespace bench
