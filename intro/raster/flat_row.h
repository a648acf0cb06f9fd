// The flat and tint filler's row: the pixels between the two edge columns,
// whichever is left, clipped to the view's columns; and the span written as
// words, which the show's short painted spans are.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "intro/raster/edge_walk.h"

// pixels(first, count) writes count ≥ 1 consecutive pixels from first.
template <class Pixels>
inline void walk_flat_triangle(TriangleBlock& block, Pixels&& pixels) {
    walk_triangle<false>(block, [&](std::uint8_t* row, std::int32_t a, std::int32_t b, std::uint16_t,
                                    std::uint16_t, const Gradient&) {
        std::int32_t left = std::min(a, b);
        std::int32_t right = std::max(a, b);
        if (left > VIEW_LAST_COLUMN || right < 0) return;
        left = std::max(left, 0);
        right = std::min(right, VIEW_LAST_COLUMN);
        pixels(row + left, static_cast<std::size_t>(right - left + 1));
    });
}

// Applies `write` to count ≥ 1 consecutive pixels as 8-, 4-, 2- or 1-byte
// words. Short spans are covered by two words that may overlap, which is
// exact for a rule that gives the same pixel applied once or twice.
template <class Write>
inline void span_words(std::uint8_t* first, std::size_t count, Write&& write) {
    if (count >= 8) {
        for (std::size_t k = 0; k + 8 <= count; k += 8) write.template operator()<std::uint64_t>(first + k);
        write.template operator()<std::uint64_t>(first + count - 8);
    } else if (count >= 4) {
        write.template operator()<std::uint32_t>(first);
        write.template operator()<std::uint32_t>(first + count - 4);
    } else if (count >= 2) {
        write.template operator()<std::uint16_t>(first);
        write.template operator()<std::uint16_t>(first + count - 2);
    } else {
        write.template operator()<std::uint8_t>(first);
    }
}

// The byte repeated over a word.
template <class Word>
constexpr Word repeated(std::uint8_t byte) {
    return static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFF * byte);
}
