// Sharp scaling: per-axis taps, source rows widened once, output rows copied
// or blended from two of them.
#include "host/window/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// w runs from 0 to 255 and the two weights add up to 256, so equal colours come out unchanged. The
// largest product, 0xFF00FF × 256, still fits in 32 bits.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // Red and blue, then green, each with 8 bits of headroom.
    const std::uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8;
    const std::uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8;
    // The masks drop the fractions: after the shift, red's lie in green's byte and green's in
    // blue's.
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

std::vector<ScaleTap> sharp_taps(int src, int dst) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(dst));
    // dst / src rounded up, and at least 1. For 320 pixels shown as 800, k is 3 and pre is 960.
    // Output pixel 2 then gets u = 768 - 128 = 640, so p0 is 2 and p1 is 3; these belong to source
    // pixels 0 and 1, and the weight is 640 & 255 = 128, an even mix.
    const std::int64_t k = std::max(1, (dst + src - 1) / src);  // the pre-scale
    const std::int64_t pre = src * k;
    for (int j = 0; j < dst; ++j) {
        // Centre of output pixel j in pre-scaled pixels, less half a pixel, in 1/256.
        std::int64_t u = ((2 * j + 1) * pre * 256) / (2 * std::int64_t{dst}) - 128;
        u = std::clamp<std::int64_t>(u, 0, (pre - 1) * 256);
        const std::int64_t p0 = u >> 8;
        // At the far end p1 stops at the last pre-scaled pixel, so the weight there is 0. A weight
        // above 0 therefore means that source pixel first + 1 exists, which scale() relies on.
        const std::int64_t p1 = std::min(p0 + 1, pre - 1);
        const std::int64_t s0 = p0 / k, s1 = p1 / k;
        taps[static_cast<std::size_t>(j)] =
            ScaleTap{static_cast<std::uint16_t>(s0), static_cast<std::uint16_t>(s1 != s0 ? (u & 0xFF) : 0)};
    }
    return taps;
}

void SharpScaler::resize(int src_w, int src_h, int dst_w, int dst_h) {
    // Unchanged sizes cost nothing, so this can be called before each picture. It has to run
    // before scale(), which takes its sizes and taps from here.
    if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
    src_w_ = src_w;
    src_h_ = src_h;
    dst_w_ = dst_w;
    dst_h_ = dst_h;
    columns_ = sharp_taps(src_w, dst_w);
    rows_ = sharp_taps(src_h, dst_h);
    wide_rows_.assign(static_cast<std::size_t>(src_h) * static_cast<std::size_t>(dst_w), 0);
}

void SharpScaler::scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch) {
    const auto width = static_cast<std::size_t>(dst_w_);
    for (int y = 0; y < src_h_; ++y) {
        const std::uint32_t* in = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(src_w_);
        std::uint32_t* out = wide_rows_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const ScaleTap t = columns_[x];
            // The neighbour is read only for a nonzero weight; at the last column there is none.
            out[x] = t.weight ? blend(in[t.first], in[t.first + 1], t.weight) : in[t.first];
        }
    }
    for (int y = 0; y < dst_h_; ++y) {
        const ScaleTap t = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* a = wide_rows_.data() + std::size_t{t.first} * width;
        std::uint32_t* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst_pitch);
        // Besides being quicker, the copy keeps b from being formed for the last source row, which
        // has no row after it.
        if (t.weight == 0) {
            std::memcpy(out, a, width * sizeof *out);
            continue;
        }
        // The widened rows lie one after another, so the next source row starts width pixels on.
        const std::uint32_t* b = a + width;
        for (std::size_t x = 0; x < width; ++x) out[x] = blend(a[x], b[x], t.weight);
    }
}
