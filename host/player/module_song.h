// A module played through libxmp, one tracker tick at a time, with a log of
// the stream sample each tick begins at. Two ways to be heard:
// - paced: the machine's thread renders, at each poll, the ticks that are
//   due by the machine clock (virtual time, recordings, no sound device,
//   silence); the samples go to an optional sink (the recorder);
// - live: once handed to an audio device, only the device's callback
//   renders, and a poll asks which sample is leaving the device now.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/player/audio_device.h"
#include "host/player/song.h"

struct ModuleSettings {
    std::uint32_t rate = 48'000;
    bool mono = false;
    int volume = 100;  // libxmp's 0-100
};

// Rendered samples: signed 16-bit, interleaved, starting at stream frame `first`.
using SampleSink = std::function<void(std::uint64_t first, const std::int16_t* samples, std::size_t frames)>;
// An order change as libxmp times it, and where in the stream it is heard from.
using OrderLog = std::function<void(unsigned order, unsigned row, int libxmp_ms, std::uint64_t stream_ms)>;

class ModuleSong final : public SongSource {
public:
    // Null, with libxmp's reason in error, when the file cannot be played.
    static std::unique_ptr<ModuleSong> load(const std::string& path, const ModuleSettings& settings,
                                            std::string& error);
    ~ModuleSong() override;

    void start(std::uint64_t now_ns) override;
    SongPosition heard(std::uint64_t now_ns) override;
    std::optional<std::uint64_t> order_start_ms(unsigned order) const override;
    unsigned orders() const override { return orders_; }
    std::uint64_t order_began_ns() const override;
    void rewind() override;
    SongMark mark() const override;
    void go_back_to(const SongMark& mark) override;

    void set_sample_sink(SampleSink sink) { sink_ = std::move(sink); }
    // Paced: renders whole ticks until the stream holds `frames` frames
    // (nothing before the start). Heard or not, the stream is the same.
    void render_to(std::uint64_t frames);
    bool started() const { return started_; }
    // The machine time of stream frame 0.
    std::uint64_t start_ns() const { return start_ns_; }
    void set_order_log(OrderLog log) { order_log_ = std::move(log); }
    // The device the song goes live on: at the start code, or when the hold
    // (an unheard run up to a later order) is released, whichever is later.
    void use_device(AudioDevice* device) { device_ = device; }
    void hold(bool held);
    bool live() const { return live_; }
    // Paused, a live song's device plays silence and the song stands where it is.
    void set_paused(bool paused);
    // Muted, the song goes on unheard.
    void set_muted(bool muted);
    // Played slower or faster by this factor (libxmp's tempo factor: the
    // ticks last 1/speed as long); false when libxmp cannot.
    bool set_speed(double speed);

    std::uint32_t rate() const { return settings_.rate; }
    std::uint32_t channels() const { return settings_.mono ? 1 : 2; }
    const std::string& path() const { return path_; }
    // Fills the device's buffer; called on the audio thread only.
    void fill(std::int16_t* out, std::size_t frames);

private:
    struct Tick {
        std::uint64_t first_frame = 0;
        std::uint64_t order_first_frame = 0;  // where this tick's order began
        std::uint32_t index = 0;
        std::uint8_t order = 0;
        std::uint8_t row = 0;
        int libxmp_ms = 0;
    };
    static constexpr std::size_t TICK_LOG = 1024;  // far more ticks than one device buffer holds

    ModuleSong(void* context, const ModuleSettings& settings, std::string path);
    // Renders one tick into pending_ and logs it; the caller holds the lock.
    void render_tick();
    const Tick* latest_tick_at(std::uint64_t frame) const;
    SongPosition report(std::uint64_t frame);
    void scan_order_starts();

    void* ctx_;  // xmp_context
    ModuleSettings settings_;
    std::string path_;
    unsigned orders_ = 0;
    std::vector<std::optional<std::uint64_t>> order_starts_ms_;  // of each order, scanned at the load
    bool started_ = false;
    std::uint64_t start_ns_ = 0;

    mutable std::mutex lock_;  // the log and counters, between poll and callback
    std::array<Tick, TICK_LOG> log_{};
    std::uint32_t ticks_rendered_ = 0;
    std::uint64_t frames_rendered_ = 0;
    std::array<std::int16_t, 2 * 8192> pending_{};  // the rest of the tick being handed out
    std::size_t pending_frames_ = 0, pending_at_ = 0;
    std::uint64_t frames_delivered_ = 0;  // handed to the device
    std::uint64_t last_fill_ns_ = 0;      // steady clock at the last callback
    std::uint64_t last_reported_frame_ = 0;
    std::uint64_t reported_order_first_frame_ = 0;
    int last_logged_order_ = -1;

    void go_live();
    AudioDevice* device_ = nullptr;
    bool held_ = false;
    bool live_ = false;
    bool paused_ = false;
    SampleSink sink_;
    OrderLog order_log_;
};

