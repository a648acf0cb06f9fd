// A recording's (or the web page's) sound track: the song's rendered stream
// laid against the video's time. Track sample 0 plays at the machine time
// the track begins; stream sample s at the song's start plus s / rate.
// Before the song starts and after the program ends the track is silent.
#pragma once
#include <array>
#include <cstdint>

#include "host/player/module_song.h"

class SoundTrack {
public:
    // From here on every block the song renders reaches the track.
    explicit SoundTrack(ModuleSong& song);
    ~SoundTrack();
    std::uint32_t rate() const { return rate_; }
    std::uint32_t channels() const { return channels_; }

    void begin(std::uint64_t t_ns);
    // Track frame `frame` plays at machine time t_ns from now on (after a
    // seek, a pause or a change of speed).
    void rebase(std::uint64_t t_ns, std::uint64_t frame);
    // The program has ended at t_ns: silence from then on.
    void end(std::uint64_t t_ns);
    // Track samples [from, to) into out (frames × channels), rendering the
    // song as far as they reach.
    void take(std::uint64_t from, std::uint64_t to, std::int16_t* out);

private:
    void keep(std::uint64_t first, const std::int16_t* samples, std::size_t frames);
    // The stream frame that plays at track frame 0 (negative: before the start).
    std::int64_t stream_at_track_start() const;

    static constexpr std::size_t RING_FRAMES = 1 << 16;  // far more than a poll renders ahead
    ModuleSong& song_;
    std::uint32_t rate_;
    std::uint32_t channels_;
    std::uint64_t begin_ns_ = 0;
    bool ended_ = false;
    std::uint64_t end_frame_ = 0;  // track frame of the program's end
    std::uint64_t rendered_ = 0;   // stream frames held so far
    std::array<std::int16_t, 2 * RING_FRAMES> ring_{};
};
