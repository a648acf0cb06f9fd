// Recording: what the monitor shows and what the player plays, in virtual
// time. The session's refreshes (host/session/refresh_sampler.h) are taken
// as 640 × 400 indexed frames (graphics doubled, text at its
// 8 × 16 cells); a form with fewer frames a second takes the refresh on the
// screen at each of its frame times. The sound is the song's own stream,
// laid sample for sample against the video's time. Both go to a sink:
// ffmpeg on pipes for .mkv, .mp4 and .gif, or numbered PNG files and a WAV
// (frame_sink.h).
// After the program has ended the final screen is held a little longer so
// the end screen can be read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/record/frame_sink.h"
#include "host/record/progress.h"
#include "host/screen/indexed_image.h"
#include "host/session/show_session.h"

constexpr std::uint64_t END_SCREEN_HOLD_REFRESHES = 3 * pc::REFRESH_HZ;

// The refreshes, counted from the recording's first, whose frames and sound
// this run sends to its sink; the others are counted but not made.
struct RecordRange {
    std::uint64_t first = 0;
    std::uint64_t end = UINT64_MAX;
    bool stop_at_end = false;  // end the program there: the rest is another run's
};

class Recorder final : public RefreshConsumer {
public:
    // expected_ns: how long the show should last, for the progress bar. The
    // session's refreshes come to the recorder from the first order shown.
    Recorder(ShowSession& session, FrameSink& sink, std::uint64_t expected_ns);
    ~Recorder() override;
    // The first order shown is reached: the progress bar begins.
    void start();
    void refresh(const Refresh& refresh) override;
    // After the program's end: holds the last screen, closes the sink and
    // prints the summary line. Returns 0, or the exit code of a failed or
    // broken-off recording.
    int finish();
    // Frames sent to the sink.
    std::uint64_t frames_sent() const { return sent_; }
    void limit(const RecordRange& range) { range_ = range; }
    // A text of the intro's for standard output, written by write with the
    // progress bar out of its way.
    void pass_text(std::string_view text, void (*write_out)(std::string_view));

private:
    bool write(const Refresh& refresh);

    ShowSession& session_;
    FrameSink& sink_;
    std::uint64_t expected_ns_;
    std::uint64_t frames_ = 0;  // frames of the file
    std::uint64_t sent_ = 0;
    RecordRange range_;
    bool range_done_ = false;
    bool failed_ = false;
    bool holding_ = false;  // the program has ended: the end screen is held
    Progress progress_;
    IndexedImage frame_;
};
