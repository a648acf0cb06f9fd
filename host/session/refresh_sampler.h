// The monitor and the speakers sampled at each 70 Hz refresh boundary from
// the first order shown on: a scheduled machine event, so blocking fades
// that never reach the main loop are sampled too. Each refresh is handed to
// a consumer (the recorder, the web page, node) with the sound that plays
// during it: track frame k plays at k / rate, so refresh n (counted from the
// first shown) ends at frame (n + 1) · rate / 70.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/player/player_config.h"
#include "host/player/sound_track.h"
#include "host/watch/watch.h"
#include "platform/machine.h"

// One 1/70 s of the show. The frame is the machine's screen at the
// refresh's start: scan_out(machine, index, image) gives its DAC indices and
// the DAC, text_cells() its text screen in text mode.
struct Refresh {
    const pc::Machine& machine;
    std::uint64_t index = 0;    // the monitor's refresh number (it drives the blinking)
    std::uint64_t shown = 0;    // refreshes since the first order shown
    std::uint64_t show_ns = 0;  // its start, from the first order shown
    std::uint8_t order = 0;     // the song's order the intro follows
    const std::int16_t* samples = nullptr;  // frames × channels, interleaved
    std::size_t frames = 0;
    std::uint32_t rate = 0;
    std::uint32_t channels = 2;
    bool audible = false;  // the song's sound; else silence at the rate
    // Text mode: 80 × 25 cells of character and attribute; null in graphics.
    const std::uint8_t* text_cells() const;
};

class RefreshConsumer {
public:
    virtual ~RefreshConsumer() = default;
    virtual void refresh(const Refresh& refresh) = 0;
    // A seek has arrived: what was handed on before is of another time.
    virtual void arrived() {}
};

class RefreshSampler {
public:
    static constexpr std::uint32_t SILENT_RATE = 48'000;  // the clock of a show without sound

    // sound: the song whose samples go with the frames, or null for silence.
    RefreshSampler(pc::Machine& machine, ModuleSong* sound);
    ~RefreshSampler();
    std::uint32_t rate() const { return rate_; }
    std::uint32_t channels() const { return channels_; }

    // The first order shown began at skipped_ns; from the first refresh at or
    // after the machine's now, each refresh goes to consumer.
    void start(std::uint64_t skipped_ns, RefreshConsumer& consumer);
    bool started() const { return consumer_ != nullptr; }
    void set_order(std::uint8_t order) { order_ = order; }
    // A seek has arrived: the screen as it is now goes to the consumer at
    // once, and the refreshes go on from the next.
    void realign();
    // Slower or faster as the viewer's controls say (the page's slow motion,
    // a recording's): a refresh at each speed × 1/70 s of the machine's time;
    // the sound, which cannot follow, is silent meanwhile, and while paused.
    void follow(const Watch& watch) { watch_ = &watch; }
    // The program has ended: silence from now on, and no more scheduled refreshes.
    void end();
    // After the end: the next refresh, handed to the consumer at once (the
    // last screen held).
    void next();

private:
    static constexpr std::size_t REFRESH_FRAMES_MAX = 4096;
    static_assert(MAX_MIX_RATE / pc::REFRESH_HZ + 1 <= REFRESH_FRAMES_MAX, "one refresh's sound fits");

    void schedule_at(std::uint64_t t_ns);
    void scheduled(unsigned id);
    void hand_on();

    pc::Machine& machine_;
    std::unique_ptr<SoundTrack> track_;
    std::uint32_t rate_;
    std::uint32_t channels_;
    RefreshConsumer* consumer_ = nullptr;
    bool ended_ = false;
    std::uint64_t skipped_ns_ = 0;
    std::uint64_t refresh_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t sound_frames_ = 0;
    std::uint64_t shown_ = 0;      // refreshes handed on, whatever the seeks
    std::uint64_t at_ns_ = 0;      // machine time of the refresh handed on next
    unsigned schedule_ = 0;        // the scheduled refresh that counts (a seek voids the one before)
    const Watch* watch_ = nullptr;
    bool was_silent_ = false;
    std::uint8_t order_ = 0;
    std::array<std::int16_t, 2 * REFRESH_FRAMES_MAX> samples_{};
};
