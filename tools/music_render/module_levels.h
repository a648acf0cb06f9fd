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

// One channel at one tick, as libxmp's player state has it.
struct ChannelTick {
    std::uint32_t period = 0;  // libxmp's period × 4096; 0 when silent
    std::uint8_t note = 0, instrument = 0, volume = 0;
    std::uint8_t row_note = 0, row_instrument = 0;  // the row's event, 0 for none
    std::uint8_t fxt = 0, fxp = 0, f2t = 0, f2p = 0;
};

struct Tick {
    std::int64_t frame = 0;
    int pos = 0, row = 0, tick = 0;  // tick within the row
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
    int channels = 0;               // the module's
    std::vector<Tick> ticks;        // when asked for
    std::vector<ChannelTick> channel_ticks;  // ticks × channels
    const ChannelTick& at(std::size_t tick, int channel) const {
        return channel_ticks[tick * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

struct RenderRequest {
    std::string path;
    int orders = 40;           // renders orders × 4.8 s from order 0
    int window_frames = 4'800; // 100 ms
    bool keep_pcm = false;
    std::uint64_t heard = ~std::uint64_t{0};  // channels mixed in, bit by bit
    bool keep_ticks = false;
    bool whole_song = false;  // instead of `orders`: once through the song (at most 20 min)
};

Render render(const RenderRequest& request);

// 0 dBFS is a full-scale 16-bit sample; silence is -200.
double dbfs(double linear);

}  // namespace music_levels
