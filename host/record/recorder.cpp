// The recorder: sampling at refresh boundaries, the sound laid beside the
// frames, the end-screen hold, the progress bar and the summary line.
#include "host/record/recorder.h"

#include <array>
#include <cstdio>

#include "host/files/say.h"
#include "host/record/break_off.h"
#include "host/screen/scanout.h"
#include "platform/exit_codes.h"

namespace {

constexpr std::size_t SOUND_CHUNK_FRAMES = 4096;  // more than one refresh at any mixing rate

}  // namespace

Recorder::Recorder(pc::Machine& machine, FrameSink& sink, std::uint64_t expected_ns, ModuleSong* sound)
    : machine_(machine), sink_(sink), expected_ns_(expected_ns ? expected_ns : 1) {
    if (sound) sound_ = std::make_unique<SoundTrack>(*sound);
    catch_break_off();
}

Recorder::~Recorder() = default;

void Recorder::start(std::uint64_t from_ns) {
    while (pc::refresh_start(refresh_) < from_ns) ++refresh_;
    first_refresh_ = refresh_;
    if (sound_) sound_->begin(pc::refresh_start(refresh_));
    // The file's length: the show, then the end screen's hold.
    progress_.begin(expected_ns_ + pc::refresh_start(END_SCREEN_HOLD_REFRESHES), sink_.where());
    machine_.schedule(pc::refresh_start(refresh_), [this] { sample(); });
}

void Recorder::sample() {
    if (range_.stop_at_end && refresh_ - first_refresh_ >= range_.end) {
        range_done_ = true;
        machine_.end_program(0);
        return;
    }
    if (break_off_signal() != 0 || !write(refresh_)) {
        // Nothing more is recorded: end the program rather than run the show unseen.
        failed_ = break_off_signal() == 0;
        machine_.end_program(1);
    }
    ++refresh_;
    show_progress();
    machine_.schedule(pc::refresh_start(refresh_), [this] { sample(); });
}

// One refresh: its sound, then its frame when the file has a frame time in it.
bool Recorder::write(std::uint64_t refresh) {
    const std::uint64_t shown = refresh - first_refresh_;
    const bool in_range = shown >= range_.first && shown < range_.end;
    if (sound_) {
        // The track reaches the end of this refresh: frame k of the track at k / rate.
        const std::uint64_t until = (shown + 1) * sound_->rate() / pc::REFRESH_HZ;
        std::array<std::int16_t, 2 * SOUND_CHUNK_FRAMES> chunk;
        while (sound_frames_ < until) {
            const std::uint64_t to = std::min<std::uint64_t>(until, sound_frames_ + SOUND_CHUNK_FRAMES);
            // Taken even out of range, so the song renders as in a run that sends it all.
            sound_->take(sound_frames_, to, chunk.data());
            if (in_range && !sink_.write_sound(chunk.data(), to - sound_frames_)) return false;
            sound_frames_ = to;
        }
    }
    // The file's frame k shows the refresh on the screen at k / rate.
    const std::uint64_t rate = sink_.frame_rate();
    if (frames_ * pc::REFRESH_HZ / rate != shown) return true;
    if (in_range) {
        scan_out_640x400(machine_, refresh, frame_);
        if (!sink_.write_frame(frame_)) return false;
        ++sent_;
    }
    ++frames_;
    return true;
}

void Recorder::show_progress() { progress_.update(pc::refresh_start(refresh_ - first_refresh_), frames_); }

void Recorder::pass_text(std::string_view text, void (*write_out)(std::string_view)) {
    progress_.before_text();
    write_out(text);
    progress_.after_text(text);
}

int Recorder::finish() {
    if (sound_) sound_->end(machine_.now_ns());
    // The last screen (the end screen after a normal end) stays for a while,
    // its cursor still blinking; a broken-off recording ends where it is.
    for (std::uint64_t i = 0; i < END_SCREEN_HOLD_REFRESHES && !failed_ && !range_done_ && break_off_signal() == 0;
         ++i) {
        if (!write(refresh_)) failed_ = true;
        ++refresh_;
        show_progress();
    }
    const bool closed = sink_.close();
    // Read after the close: a piece's run may still be broken off while the file is joined.
    const int signal = break_off_signal();
    progress_.end();
    const double wall_s = progress_.wall_s();
    const std::uint32_t rate = sink_.frame_rate();
    const std::uint64_t length_ns = frames_ * pc::NS_PER_SECOND / rate;
    const std::uint64_t kept = sink_.frames_in_file(frames_);
    const auto frames = static_cast<unsigned long long>(kept);
    if (failed_ || !closed || (signal == 0 && kept != frames_)) {
        say("recording to %s failed after %llu frames\n", sink_.where().c_str(), frames);
        sink_.discard(kept);
        return EXIT_FAILED;
    }
    if (signal != 0) {
        say("recording broken off after %llu frames: %s is complete up to there\n",
                     frames, sink_.where().c_str());
        return exit_code_for_signal(signal);
    }
    say("recorded %llu frames (%s at %u fps) to %s in %.1f s, %.1fx real time\n", frames,
                 clock_text(length_ns).c_str(), rate, sink_.where().c_str(), wall_s,
                 wall_s > 0 ? static_cast<double>(length_ns) / 1e9 / wall_s : 0.0);
    return EXIT_OK;
}
