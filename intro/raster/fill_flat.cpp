// The flat filler's two pixel rules over the shared walk. Tint is a plain
// loop, which the compiler widens. Paint's spans in the show are a few
// pixels, where a call of memset costs more than the pixels: they are
// written as words, and only wide spans go to memset.
#include "intro/raster/fill_flat.h"

#include <cstring>

#include "intro/raster/flat_row.h"

namespace {

// From this width on, memset's wide stores pay for its call.
constexpr std::size_t WIDE_SPAN = 64;

}  // namespace

void fill_flat_triangle(TriangleBlock& block) {
    if (block.tint_flag == 1) {
        const auto tint = static_cast<std::uint8_t>(block.colour_byte & 0xF0);
        walk_flat_triangle(block, [tint](std::uint8_t* first, std::size_t count) {
            for (std::size_t k = 0; k < count; ++k) first[k] = static_cast<std::uint8_t>(first[k] | tint);
        });
    } else {
        const auto paint = static_cast<std::uint8_t>(block.colour_byte + 3);
        walk_flat_triangle(block, [paint](std::uint8_t* first, std::size_t count) {
            if (count >= WIDE_SPAN) {
                std::memset(first, paint, count);
                return;
            }
            span_words(first, count, [paint]<class Word>(std::uint8_t* at) {
                const Word w = repeated<Word>(paint);
                std::memcpy(at, &w, sizeof w);
            });
        });
    }
}
