// A module rendered through libxmp the way the show plays it (48 kHz, 16-bit
// stereo, libxmp's default volume and interpolation), measured as it goes:
// loudness per order and per short window, and where each order begins.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace music_levels {

constexpr int RATE = 48'000;
constexpr std::int64_t ORDER_FRAMES = RATE * 48 / 10;  // an order lasts 4.8 s

struct Level {
    double sum_squares = 0;
    std::uint64_t samples = 0;  // channel samples, not frames
    int peak = 0;
    void add(const std::int16_t* s, std::size_t n);
    double rms_dbfs() const;
    double peak_dbfs() const;
};

struct OrderChange {
    int to = 0;
    std::int64_t at_frame = 0;  // first stereo frame libxmp rendered at the new order
};

struct Render {
    bool loaded = false;
    std::string error;
    std::vector<Level> orders;   // by the position libxmp reports
    std::vector<Level> windows;  // consecutive windows of window_frames
    std::vector<OrderChange> changes;
    int tick_frames = 0;  // stereo frames in one tick
    // The whole render as mid (L + R) / 2 and side (L - R) / 2: how wide the mix stands.
    double mid_squares = 0;
    double side_squares = 0;
    std::vector<std::int16_t> pcm;  // interleaved, when asked for
};

struct RenderRequest {
    std::string path;
    int orders = 40;           // renders orders × 4.8 s from order 0
    int window_frames = 4'800; // 100 ms
    bool keep_pcm = false;
};

Render render(const RenderRequest& request);

// 0 dBFS is a full-scale 16-bit sample; silence is -200.
double dbfs(double linear);

}  // namespace music_levels
