/*
 * Copies the blocks a song renders into a ring and serves them as track samples on the video's
 * time. The song's sink calls keep, which files each frame under its stream number; take turns
 * track frames into stream frames, has the song render that far, then copies out of the ring.
 * Frames that have no sound stay zero.
 */
#include "host/player/sound_track.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t NS = 1'000'000'000;

// Nearest whole sample of a signed span of nanoseconds.
std::int64_t samples_in(std::int64_t ns, std::uint32_t rate) {
    const std::int64_t scaled = ns * static_cast<std::int64_t>(rate);
    // Division drops the fraction, so half is added first, on the magnitude to round both signs
    // alike. At 48000 Hz, 10417 ns gives 1 and -10417 ns gives -1.
    return scaled >= 0 ? (scaled + NS / 2) / NS : -((-scaled + NS / 2) / NS);
}

}  // namespace

SoundTrack::SoundTrack(ModuleSong& song) : song_(song), rate_(song.rate()), channels_(song.channels()) {
    song_.set_sample_sink([this](std::uint64_t first, const std::int16_t* samples, std::size_t frames) {
        keep(first, samples, frames);
    });
}

// The sink holds this object's address, so it must go before the object does.
SoundTrack::~SoundTrack() { song_.set_sample_sink({}); }

void SoundTrack::begin(std::uint64_t t_ns) { begin_ns_ = t_ns; }

void SoundTrack::rebase(std::uint64_t t_ns, std::uint64_t frame) {
    // The min stops the unsigned subtraction wrapping: frame 48000 at 48000 Hz is 1 s, so a t_ns
    // of 0.5 s gives 0.
    begin_ns_ = t_ns - std::min<std::uint64_t>(t_ns, frame * static_cast<std::uint64_t>(NS) / rate_);
}

void SoundTrack::end(std::uint64_t t_ns) {
    if (ended_) return;
    ended_ = true;
    end_frame_ = t_ns > begin_ns_ ? static_cast<std::uint64_t>(samples_in(static_cast<std::int64_t>(t_ns - begin_ns_), rate_)) : 0;
}

void SoundTrack::keep(std::uint64_t first, const std::int16_t* samples, std::size_t frames) {
    // Without this the max below would keep the old count, and take would play leftovers of the
    // earlier run.
    if (first == 0) rendered_ = 0;  // the song begun again from its start
    for (std::size_t i = 0; i < frames; ++i) {
        std::memcpy(&ring_[((first + i) % RING_FRAMES) * channels_], samples + i * channels_, channels_ * 2);
    }
    rendered_ = std::max(rendered_, first + frames);
}

std::int64_t SoundTrack::stream_at_track_start() const {
    return samples_in(static_cast<std::int64_t>(begin_ns_) - static_cast<std::int64_t>(song_.start_ns()), rate_);
}

void SoundTrack::take(std::uint64_t from, std::uint64_t to, std::int16_t* out) {
    std::memset(out, 0, static_cast<std::size_t>((to - from) * channels_ * 2));
    if (!song_.started()) return;
    // The inner max keeps to from falling below from once the end has passed.
    if (ended_) to = std::min(to, std::max(from, end_frame_));
    if (to <= from) return;
    const std::int64_t offset = stream_at_track_start();
    // With the song starting 1 s into the track at 48000 Hz, offset is -48000: frames 47000 to
    // 49000 need rendering to 1000, and those before 48000 are skipped.
    const std::int64_t last = static_cast<std::int64_t>(to) + offset;  // one past the stream frames wanted
    if (last <= 0) return;
    song_.render_to(static_cast<std::uint64_t>(last));
    for (std::uint64_t j = from; j < to; ++j) {
        const std::int64_t s = static_cast<std::int64_t>(j) + offset;
        if (s < 0) continue;
        const auto stream = static_cast<std::uint64_t>(s);
        // Older than the ring holds, or beyond what was rendered: silence.
        if (stream >= rendered_ || rendered_ - stream > RING_FRAMES) continue;
        std::memcpy(out + (j - from) * channels_, &ring_[(stream % RING_FRAMES) * channels_], channels_ * 2);
    }
}
