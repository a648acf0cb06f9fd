// The picture blown up to the window the way the GPU path does it, on the
// CPU for renderers without one: nearest-neighbour pre-scaling by whole
// numbers to at least the target size, then a linear fit down to it. Only
// output pixels that straddle an edge between two source pixels blend, so
// the pixels stay sharp at any size.
#pragma once
#include <cstdint>
#include <vector>

struct ScaleTap {
    std::uint16_t first;   // source index
    std::uint16_t weight;  // of source index first + 1, in 1/256
};

// Taps along one axis for src source pixels shown as dst output pixels.
std::vector<ScaleTap> sharp_taps(int src, int dst);

class SharpScaler {
public:
    // Sizes change only when the window does.
    void resize(int src_w, int src_h, int dst_w, int dst_h);
    // src: src_w × src_h pixels 0x00RRGGBB; dst: dst_h rows of dst_pitch pixels.
    void scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch);
    int dst_w() const { return dst_w_; }
    int dst_h() const { return dst_h_; }

private:
    int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
    std::vector<ScaleTap> columns_, rows_;
    std::vector<std::uint32_t> wide_rows_;  // each source row at the output width
};
