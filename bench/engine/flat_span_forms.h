// The flat filler's spans in the forms that were measured against the
// product's and lost on the show's triangles: paint as one memset a span
// (the call costs more than the show's short spans), tint as words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "intro/raster/flat_row.h"

namespace bench {

inline void fill_flat_triangle_other(TriangleBlock& block) {
    if (block.tint_flag == 1) {
        const auto tint = static_cast<std::uint8_t>(block.colour_byte & 0xF0);
        walk_flat_triangle(block, [tint](std::uint8_t* first, std::size_t count) {
            span_words(first, count, [tint]<class Word>(std::uint8_t* at) {
                Word w;
                std::memcpy(&w, at, sizeof w);
                w = static_cast<Word>(w | repeated<Word>(tint));
                std::memcpy(at, &w, sizeof w);
            });
        });
    } else {
        const auto paint = static_cast<std::uint8_t>(block.colour_byte + 3);
        walk_flat_triangle(block, [paint](std::uint8_t* first, std::size_t count) { std::memset(first, paint, count); });
    }
}

}  // namespace bench
