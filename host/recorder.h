// Recording: what the monitor shows, one frame for every 70 Hz refresh of
// virtual time, sampled at each refresh boundary (a scheduled machine event,
// so blocking fades that never reach the main loop are sampled too), as
// 640 × 400 frames (graphics doubled, text at its 8 × 16 cells). Frames go to
// a sink: ffmpeg on a pipe for .mkv, .mp4 and .gif, or numbered PNG files.
// After the program has ended the final screen is held a little longer so
// the end screen can be read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/screenshot.h"
#include "platform/machine.h"

constexpr std::uint64_t END_SCREEN_HOLD_REFRESHES = 3 * pc::REFRESH_HZ;

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes one 640 × 400 frame; false (with the reason printed) when it can take no more.
    virtual bool write_frame(const IndexedImage& frame) = 0;
    // Ends the recording; false when the file is not complete.
    virtual bool close() = 0;
    virtual std::string where() const = 0;
};

// Sound goes into the recording once the song source renders samples: each
// refresh's samples (at 44,100 Hz, 630 a refresh, stereo 16-bit) would go
// to ffmpeg as a second raw input beside the frames. No source renders any
// yet, so the recorder takes none.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual std::size_t samples_for_refresh(std::int16_t* stereo_out, std::size_t max_frames) = 0;
};

// The full path of a program found on PATH, or an empty string.
std::string find_on_path(const std::string& program);

// ffmpeg started as a child (argument list, no shell), reading raw frames on
// a pipe; the file's ending picks the encoding. Null, with error set, when
// ffmpeg cannot be started.
std::unique_ptr<FrameSink> open_ffmpeg_sink(const std::string& ffmpeg, const std::string& path,
                                             std::string& error);
// DIR/000000.png, DIR/000001.png, … as indexed PNGs; DIR is made when missing.
std::unique_ptr<FrameSink> open_png_sink(const std::string& dir, std::string& error);

class Recorder {
public:
    // expected_ns: how long the show should last, for the progress bar.
    Recorder(pc::Machine& machine, FrameSink& sink, std::uint64_t expected_ns);
    // Schedules the sampling from the first refresh at or after from_ns on.
    void start(std::uint64_t from_ns = 0);
    // After the program's end: holds the last screen, closes the sink and
    // prints the summary line. Returns false when the recording failed.
    bool finish();
    std::uint64_t frames() const { return frames_; }

private:
    void sample();
    bool write(std::uint64_t refresh);
    void show_progress(bool force);

    pc::Machine& machine_;
    FrameSink& sink_;
    std::uint64_t expected_ns_;
    std::uint64_t refresh_ = 0;
    std::uint64_t first_refresh_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
    bool progress_bar_ = false;
    std::uint64_t wall_start_ns_ = 0;
    std::uint64_t last_progress_ns_ = 0;
    IndexedImage frame_;
};
