// Short-time power spectra of a render, and the figures read off them.
#pragma once
#include <cstdint>
#include <vector>

namespace music_levels {

// Hann-windowed frames of the mono mix, (L + R) / 2, hop half a frame. A bin
// holds power in full-scale units: a full-scale sine sums to 0.5 over its bins.
struct Spectra {
    int size = 0;
    double bin_hz = 0;
    std::vector<float> power;    // frames × (size / 2 + 1)
    std::vector<float> mean_sq;  // each frame's mean square before windowing
    std::size_t frames() const { return mean_sq.size(); }
    std::size_t bins() const { return static_cast<std::size_t>(size / 2 + 1); }
    const float* frame(std::size_t i) const { return power.data() + i * bins(); }
    std::int64_t start_frame(std::size_t i) const { return static_cast<std::int64_t>(i) * (size / 2); }
};

Spectra spectra(const std::vector<std::int16_t>& stereo, int size, int rate);

double band_power(const Spectra& s, const float* frame, double low_hz, double high_hz);
// Geometric over arithmetic mean of the band's bins: 1 for white noise, near 0 for a few lines.
double flatness(const Spectra& s, const float* frame, double low_hz, double high_hz);
// Share of the band's bins within `db` of the frame's strongest bin.
double fill(const Spectra& s, const float* frame, double low_hz, double high_hz, double db);

double median(std::vector<double> values);

}  // namespace music_levels
