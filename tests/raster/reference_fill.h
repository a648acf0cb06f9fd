// A plain per-pixel transcription of the triangle walk and the three pixel
// rules, row by row and pixel by pixel with no skipping, no unrolling and a
// bounds check on every write. The fast fillers must give exactly its
// pixels. Used by the tests and, for comparison, by the benchmarks.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "intro/display/back_buffer.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"
#include "intro/raster/triangle_block.h"

namespace reference {

// The order matters to the random check, which builds its seeds from these values.
enum class Rule { flat, light_map, bump };

// Going through unsigned keeps the low 32 bits and reads them as signed: 2,147,483,648 becomes
// INT32_MIN.
inline std::int32_t low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// The 16.16 edge step. The product wraps before the division, which truncates toward zero: 40,000
// over 2 rows gives −1,673,527,296 / 2 = −836,763,648. h must not be 0.
inline std::int32_t step(std::int32_t d, std::int32_t h) { return low32(low32(std::int64_t{d} * 65536) / h); }
inline std::int16_t signed16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
// The difference wraps to 16 bits first, so coordinates go the shorter way round: from texel 250
// to 5 is −62,720, which wraps to 2,816, and over 11 rows that is +256 a row. w must not be 0.
inline std::uint16_t sdiv16(std::int64_t d, std::int32_t w) { return static_cast<std::uint16_t>(signed16(d) / w); }

inline void put(FrameBuffer& out, int& written, std::int64_t offset, const TriangleBlock& t, Rule rule,
                std::uint16_t u, std::uint16_t v) {
    // One row wider on each side than the rows fill walks, 16 to 183, because a mapped span whose
    // edges have crossed can run past the end of its row into a neighbouring one.
    if (offset < 15 * 320 || offset >= 185 * 320) throw std::out_of_range("pixel outside rows 15-184");
    std::uint8_t& pixel = out[static_cast<std::size_t>(offset)];
    ++written;
    switch (rule) {
        case Rule::flat:
            if (t.tint_flag == 1) pixel = static_cast<std::uint8_t>(pixel | (t.colour_byte & 0xF0));
            else pixel = static_cast<std::uint8_t>((t.colour_byte + 3) % 256);
            break;
        case Rule::light_map:
            // The high bytes of v and u are row and column: v = 0x0580 and u = 0x0240 read entry 5
            // × 256 + 2 = 1,282.
            pixel = static_cast<std::uint8_t>(light_map[(v / 256) * 256 + u / 256] | t.colour_byte);
            break;
        case Rule::bump: {
            // The emblem repeats after 128 columns, so it appears twice across the 256 texels of
            // u.
            const int column = (u / 256) % 128;
            const int row = v / 256;
            const int e = row < 64 ? bump_texture[static_cast<std::size_t>(row * 128 + column)] : 0;
            // Adding 65,536 keeps the sum from going negative before the remainder: position 0
            // with entry −1 gives offset 65,535.
            const int o = (t.light_position + e + 65536) % 65536;
            pixel = static_cast<std::uint8_t>(light_map[static_cast<std::size_t>(o)] | t.colour_byte);
            break;
        }
    }
}

// Draws the block's triangle into out with the given rule; returns the
// number of pixels written.
inline int fill(TriangleBlock t, Rule rule, FrameBuffer& out) {
    int written = 0;
    TriangleCorner* c = t.corners.data();
    const int max_x = std::max({c[0].screen_x, c[1].screen_x, c[2].screen_x});
    const int min_x = std::min({c[0].screen_x, c[1].screen_x, c[2].screen_x});
    if (max_x < 0 || min_x > 319) return written;
    // Three neighbour swaps sort by row. Corners on the same row keep their given order, which is
    // why the mapped flat top needs its own swap further down.
    if (c[0].screen_y > c[1].screen_y) std::swap(c[0], c[1]);
    if (c[1].screen_y > c[2].screen_y) std::swap(c[1], c[2]);
    if (c[0].screen_y > c[1].screen_y) std::swap(c[0], c[1]);
    if (c[0].screen_y > 183 || c[2].screen_y < 16) return written;
    // Besides dropping one-row triangles, this guarantees h > 0 for the divisions below.
    if (c[0].screen_y == c[2].screen_y) return written;
    const bool mapped = rule != Rule::flat;
    const bool flat_top = c[0].screen_y == c[1].screen_y;
    // With the left corner first the top width is never negative and spans run right. The flat
    // rule orders its two ends on each row instead.
    if (mapped && flat_top && c[1].screen_x < c[0].screen_x) std::swap(c[0], c[1]);
    const auto [x0, y0, u0, v0] = c[0];
    const auto [x1, y1, u1, v1] = c[1];
    const auto [x2, y2, u2, v2] = c[2];
    const int h = y2 - y0, hu = y1 - y0, hl = y2 - y1;

    // Positions are 16.16 in unsigned arithmetic, where overflow wraps instead of being undefined.
    std::uint32_t long_pos = static_cast<std::uint32_t>(x0) << 16;
    const auto long_step = static_cast<std::uint32_t>(step(x2 - x0, h));
    std::uint32_t short_pos = static_cast<std::uint32_t>(flat_top ? x1 : x0) << 16;
    std::uint32_t short_step = 0;
    // A flat top under the flat rule keeps step 0 here; the loop sets the real one on its first
    // row, where y equals y1.
    if (flat_top && mapped) short_step = static_cast<std::uint32_t>(step(x2 - x1, h));
    else if (!flat_top) short_step = static_cast<std::uint32_t>(step(x1 - x0, hu));

    int direction = 1;
    std::uint16_t du = 0, dv = 0, du_row = 0, dv_row = 0;
    if (mapped) {
        if (flat_top) {
            // Two top corners in one place would divide by 0.
            const int w = x1 - x0 == 0 ? 1 : x1 - x0;
            du = sdiv16(u1 - u0, w);
            dv = sdiv16(v1 - v0, w);
        } else {
            // Where the long edge stands on the middle corner's row. For (50,20) (150,70)
            // (50,120), xs is 50 and the width 100, so u growing from 0 to 25,600 gives du = 256,
            // used on every row.
            const std::int16_t xs = signed16(x0 + std::int64_t{signed16(x2 - x0)} * hu / h);
            const auto us = static_cast<std::uint16_t>(u0 + std::int64_t{signed16(u2 - u0)} * hu / h);
            const auto vs = static_cast<std::uint16_t>(v0 + std::int64_t{signed16(v2 - v0)} * hu / h);
            if (xs < x1) {
                du = sdiv16(u1 - us, x1 - xs);
                dv = sdiv16(v1 - vs, x1 - xs);
            } else if (xs == x1) {
                // No width to divide by: both coordinates move 1/256 texel a pixel, and spans run
                // right.
                du = dv = 1;
            } else {
                direction = -1;
                du = sdiv16(u1 - us, xs - x1);
                dv = sdiv16(v1 - vs, xs - x1);
            }
        }
        du_row = sdiv16(u2 - u0, h);
        dv_row = sdiv16(v2 - v0, h);
    }

    std::uint16_t u = u0, v = v0;
    for (int y = y0; y < y2; ++y) {
        // Only the step changes; short_pos goes on from its truncated value. Row y1 itself is
        // still drawn at the upper part's end position. With a flat bottom y never reaches y1, so
        // hl = 0 is never divided by.
        if (y == y1 && !(flat_top && mapped)) short_step = static_cast<std::uint32_t>(step(x2 - x1, hl));
        if (y >= 16 && y <= 183) {
            // The shift rounds down, so a position of −0.5 is column −1, not 0.
            const int a = static_cast<std::int32_t>(long_pos) >> 16;
            int b = static_cast<std::int32_t>(short_pos) >> 16;
            const std::int64_t row = std::int64_t{y} * 320;
            if (!mapped) {
                const int left = std::min(a, b), right = std::max(a, b);
                if (left <= 319 && right >= 0)
                    for (int x = std::max(left, 0); x <= std::min(right, 319); ++x) put(out, written, row + x, t, rule, 0, 0);
            } else if (direction > 0 ? (a <= 319 && b >= 0) : (a >= 0 && b <= 319)) {
                // Pixel k of the unclipped span from a; those off the view's
                // columns on a's side are skipped, the others drawn.
                b = direction > 0 ? std::min(b, 319) : std::max(b, 0);
                // With a = −150 running right, drawing starts at k = 150, which falls on column 0
                // with the coordinates it would have had unclipped.
                const int first_k = direction > 0 ? std::max(0, -a) : std::max(0, a - 319);
                const int start = direction > 0 ? std::max(a, 0) : std::min(a, 319);
                // The length ignores which side b lies on. If the edges have crossed, with a = 319
                // and b = 317 running right, three pixels go to 319, 320 and 321, the last two at
                // the start of the next row.
                const int n = std::abs(b - start) + 1;
                for (int k = first_k; k < first_k + n; ++k) {
                    // A negative step is stored as its 16-bit complement, and the cut back to 16
                    // bits makes it act as negative: −3 is held as 65,533.
                    const auto uk = static_cast<std::uint16_t>(u + std::int64_t{k} * du);
                    const auto vk = static_cast<std::uint16_t>(v + std::int64_t{k} * dv);
                    put(out, written, row + a + std::int64_t{k} * direction, t, rule, uk, vk);
                }
            }
        }
        // Stepping also happens on rows that are not drawn, so a triangle starting above row 16
        // enters the view with the right positions and coordinates.
        long_pos += long_step;
        short_pos += short_step;
        u = static_cast<std::uint16_t>(u + du_row);
        v = static_cast<std::uint16_t>(v + dv_row);
    }
    return written;
}

}  // namespace reference
