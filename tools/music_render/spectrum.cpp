/*
 * Turns interleaved 16-bit stereo into a series of half-overlapping windowed power spectra, then
 * reduces single frames to figures over a frequency band. spectra() does the transform once and
 * stores the bins of successive frames end to end. The band functions take one such row together
 * with the Spectra it came from, since that supplies the bin width and row length. The frame size
 * must be a power of two, because the transform works in place by halving.
 */
#include "tools/music_render/spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace music_levels {

namespace {

constexpr double PI = 3.14159265358979323846;

// In place, radix 2; n is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order: j counts up with its bits mirrored, so for n = 8, i =
    // 1 gives j = 4 and i = 3 gives j = 6. Testing i < j swaps each pair once; a second swap would
    // undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Inclusive range of bins whose centres lie in the band, capped at the top bin. With bins 21.5 Hz
// apart, 100 to 200 Hz gives bins 5 to 9.
std::pair<std::size_t, std::size_t> band_bins(const Spectra& s, double low_hz, double high_hz) {
    const auto first = static_cast<std::size_t>(std::ceil(low_hz / s.bin_hz));
    const auto last = std::min(s.bins() - 1, static_cast<std::size_t>(std::floor(high_hz / s.bin_hz)));
    return {first, last};
}

}  // namespace

Spectra spectra(const std::vector<std::int16_t>& stereo, int size, int rate) {
    Spectra s;
    s.size = size;
    s.bin_hz = double(rate) / size;
    const std::size_t frames = stereo.size() / 2;
    const auto hop = static_cast<std::size_t>(size / 2);
    std::vector<double> window(static_cast<std::size_t>(size));
    double window_sq = 0;
    for (int i = 0; i < size; ++i) {
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2 * PI * i / size);
        window_sq += window[static_cast<std::size_t>(i)] * window[static_cast<std::size_t>(i)];
    }
    // Parseval: the mean square is the sum over both halves of |X|² / (N · Σw²).
    const double scale = 1.0 / (double(size) * window_sq);
    std::vector<std::complex<double>> a(static_cast<std::size_t>(size));
    // A tail too short for a full frame is dropped, so input shorter than one frame gives no
    // frames.
    for (std::size_t start = 0; start + static_cast<std::size_t>(size) <= frames; start += hop) {
        double sq = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // 65536 is 2 × 32768: it averages the channels and scales to ±1 in one step.
            const double x = (double(stereo[2 * (start + i)]) + stereo[2 * (start + i) + 1]) / 65536.0;
            sq += x * x;
            a[i] = x * window[i];
        }
        fft(a);
        for (std::size_t k = 0; k < s.bins(); ++k) {
            // Bin 0 and the top bin have no mirror image in the discarded half; the others count
            // twice.
            const double both = (k == 0 || k == a.size() / 2) ? 1.0 : 2.0;
            s.power.push_back(static_cast<float>(std::norm(a[k]) * scale * both));
        }
        s.mean_sq.push_back(static_cast<float>(sq / double(size)));
    }
    return s;
}

double band_power(const Spectra& s, const float* frame, double low_hz, double high_hz) {
    const auto [first, last] = band_bins(s, low_hz, high_hz);
    double sum = 0;
    for (std::size_t k = first; k <= last; ++k) sum += frame[k];
    return sum;
}

double flatness(const Spectra& s, const float* frame, double low_hz, double high_hz) {
    const auto [first, last] = band_bins(s, low_hz, high_hz);
    double log_sum = 0, sum = 0;
    for (std::size_t k = first; k <= last; ++k) {
        // The lower limit keeps log() finite; a silent band comes out as 1.
        const double p = std::max(double(frame[k]), 1e-20);
        log_sum += std::log(p);
        sum += p;
    }
    const double n = double(last - first + 1);
    return std::exp(log_sum / n) / (sum / n);
}

double fill(const Spectra& s, const float* frame, double low_hz, double high_hz, double db) {
    // The peak is taken over the whole frame, so a loud line outside the band lowers the share.
    const double peak = *std::max_element(frame, frame + s.bins());
    const double floor = peak * std::pow(10.0, -db / 10);
    const auto [first, last] = band_bins(s, low_hz, high_hz);
    int within = 0;
    for (std::size_t k = first; k <= last; ++k) within += frame[k] >= floor;
    return double(within) / double(last - first + 1);
}

// Taken by value because nth_element reorders it. An even count yields the upper middle value: 3
// for {1, 2, 3, 4}.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

}  // namespace music_levels
