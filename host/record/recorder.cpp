// The recorder: sampling at refresh boundaries, the sound laid beside the
// frames, the end-screen hold, the progress bar and the summary line.
#include "host/record/recorder.h"

#include <cstdio>

#include "host/files/say.h"
#include "host/record/break_off.h"
#include "host/screen/scanout.h"
#include "platform/exit_codes.h"

Recorder::Recorder(ShowSession& session, FrameSink& sink, std::uint64_t expected_ns)
    : session_(session), sink_(sink), expected_ns_(expected_ns ? expected_ns : 1) {
    session.sample_refreshes(*this);
    catch_break_off();
}

Recorder::~Recorder() = default;

void Recorder::start() {
    // The file's length: the show, then the end screen's hold.
    progress_.begin(expected_ns_ + pc::refresh_start(END_SCREEN_HOLD_REFRESHES), sink_.where());
}

void Recorder::refresh(const Refresh& r) {
    if (range_done_ || failed_) return;
    // The end screen's hold runs on past the program's end; the range keeps it to this run's piece.
    if (range_.stop_at_end && r.shown >= range_.end && !holding_) {
        range_done_ = true;
        session_.machine().end_program(0);
        return;
    }
    if (break_off_signal() != 0 || !write(r)) {
        failed_ = break_off_signal() == 0;
        // Nothing more is recorded: end the program rather than run the show unseen.
        if (!holding_) session_.machine().end_program(1);
    }
    progress_.update(pc::refresh_start(r.shown + 1), frames_);
}

// One refresh: its sound, then its frame when the file has a frame time in it.
bool Recorder::write(const Refresh& r) {
    const bool in_range = r.shown >= range_.first && r.shown < range_.end;
    if (r.audible && in_range && !sink_.write_sound(r.samples, r.frames)) return false;
    // The file's frame k shows the refresh on the screen at k / rate.
    const std::uint64_t rate = sink_.frame_rate();
    if (frames_ * pc::REFRESH_HZ / rate != r.shown) return true;
    if (in_range) {
        scan_out_640x400(r.machine, r.index, frame_);
        if (!sink_.write_frame(frame_)) return false;
        ++sent_;
    }
    ++frames_;
    return true;
}

void Recorder::pass_text(std::string_view text, void (*write_out)(std::string_view)) {
    progress_.before_text();
    write_out(text);
    progress_.after_text(text);
}

int Recorder::finish() {
    // The last screen (the end screen after a normal end) stays for a while,
    // its cursor still blinking; a broken-off recording ends where it is.
    holding_ = true;
    for (std::uint64_t i = 0; i < END_SCREEN_HOLD_REFRESHES && !failed_ && !range_done_ && break_off_signal() == 0;
         ++i) {
        session_.hold_refresh();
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
