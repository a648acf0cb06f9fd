// The ffmpeg sink: ffmpeg reading raw indexed frames and the sound on two
// pipes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/record/own_group_spawn.h"
#include "host/record/ffmpeg_sink.h"
#include "host/screen/scanout.h"
#include "host/record/video_format.h"

namespace {

constexpr int FRAME_WIDTH = SCREEN_WIDTH_MAX;
constexpr int FRAME_HEIGHT = SCREEN_HEIGHT_MAX;
constexpr std::size_t FRAME_PIXELS = static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT;
// A raw pal8 frame: the indices, then 256 colours as native 0xAARRGGBB.
constexpr std::size_t PAL8_FRAME_BYTES = FRAME_PIXELS + 256 * 4;
constexpr int PIPE_BYTES = 1 << 20;         // a few frames, so ffmpeg and we overlap
constexpr std::size_t SLOTS = 8;            // frames made ahead of the pipe
constexpr std::size_t SLOT_SOUND_FRAMES = 8192;
constexpr int CHILD_SOUND_FD = 3;

struct Form {
    const char* muxer;
    std::uint32_t fps;
    bool sound;
    std::vector<std::string> video, audio;
};

// The encoding by file ending; the input is 640 × 400 pal8.
Form form_for(VideoFormat format) {
    if (format == VideoFormat::mp4) {
        // 5 × 6 per mode 13h pixel: exactly 4:3. The upscale, the one step
        // ffmpeg does not spread over threads by itself, is sliced over all cores.
        return {"mp4", 60, true,
                {"-vf", "scale=1600:1200:flags=neighbor:out_color_matrix=bt709:out_range=tv:threads=0,format=yuv420p",
                 "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-colorspace", "bt709",
                 "-color_primaries", "bt709", "-color_trc", "bt709", "-movflags", "+faststart"},
                {"-c:a", "aac", "-b:a", "192k"}};
    }
    if (format == VideoFormat::gif) {
        // The frames are indexed already: each keeps its own palette, so no colour is lost.
        return {"gif", 50, false, {"-c:v", "gif", "-loop", "0"}, {}};
    }
    // The lossless master.
    return {"matroska", 70, true,
            {"-pix_fmt", "bgr0", "-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1", "-threads", "0"},
            {"-c:a", "flac"}};
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Frames are made on the machine's thread into a ring of slots and written
// to ffmpeg by a thread of their own, so the show runs on while ffmpeg reads.
class FfmpegSink final : public FrameSink {
public:
    FfmpegSink(pid_t pid, int video_fd, int sound_fd, const FfmpegTarget& target, const Form& form,
               std::uint32_t channels)
        : pid_(pid), video_fd_(video_fd), sound_fd_(sound_fd), path_(target.path), name_(target.name),
          place_(target.place), fps_(form.fps),
          channels_(channels), slots_(SLOTS) {
        writer_ = std::thread([this] { write_out(); });
    }
    ~FfmpegSink() override { close(); }

    std::uint32_t frame_rate() const override { return fps_; }

    bool write_sound(const std::int16_t* samples, std::size_t frames) override {
        if (sound_fd_ < 0) return true;
        while (frames > 0) {
            Slot* slot = filling();
            if (!slot) return false;
            const std::size_t room = SLOT_SOUND_FRAMES - slot->sound_frames;
            const std::size_t n = std::min(frames, room);
            std::memcpy(slot->sound.data() + slot->sound_frames * channels_, samples, n * channels_ * 2);
            slot->sound_frames += n;
            samples += n * channels_;
            frames -= n;
            if (slot->sound_frames == SLOT_SOUND_FRAMES) post();
        }
        return true;
    }

    bool write_frame(const IndexedImage& frame) override {
        Slot* slot = filling();
        if (!slot) return false;
        std::memcpy(slot->frame.data(), frame.pixels.data(), FRAME_PIXELS);
        std::uint8_t* palette = slot->frame.data() + FRAME_PIXELS;
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t colour = 0xFF000000u | std::uint32_t{frame.rgb[3 * i]} << 16 |
                                         std::uint32_t{frame.rgb[3 * i + 1]} << 8 | frame.rgb[3 * i + 2];
            std::memcpy(palette + 4 * i, &colour, 4);
        }
        slot->has_frame = true;
        post();
        return true;
    }

    bool close() override {
        if (pid_ < 0) return ok_;
        if (filling_) post();
        {
            const std::lock_guard guard(lock_);
            closing_ = true;
        }
        changed_.notify_all();
        writer_.join();
        ::close(video_fd_);
        if (sound_fd_ >= 0) ::close(sound_fd_);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        ok_ = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (failed_) {
            say("ffmpeg stopped taking frames for %s: %s\n", name_.c_str(), std::strerror(write_errno_));
        } else if (!ok_) {
            say("ffmpeg failed writing %s\n", name_.c_str());
        } else if (!non_empty_file(path_)) {
            say("ffmpeg ended but made no file %s\n", name_.c_str());
            ok_ = false;
        } else if (place_ && !place()) {
            ok_ = false;
        }
        return ok_;
    }

    void discard(std::uint64_t frames) override {
        if (!non_empty_file(path_)) return;
        if (video_format(path_) == VideoFormat::mp4) {
            // Without its index at the end an .mp4 does not play at all.
            std::remove(path_.c_str());
            say("removed %s: an unfinished .mp4 cannot be played\n", name_.c_str());
            return;
        }
        if (place_ && !place()) return;
        say_truncated(name_, frames);
    }

    std::string where() const override { return name_; }

private:
    // The file made under its own name takes the name asked for.
    bool place() {
        if (std::rename(path_.c_str(), name_.c_str()) == 0) return true;
        say("cannot put the recording in %s: %s\n", name_.c_str(), std::strerror(errno));
        return false;
    }

    struct Slot {
        std::array<std::uint8_t, PAL8_FRAME_BYTES> frame{};
        bool has_frame = false;
        std::array<std::int16_t, 2 * SLOT_SOUND_FRAMES> sound{};
        std::size_t sound_frames = 0;
    };

    // The slot being filled, once one is free; null once writing has failed.
    Slot* filling() {
        if (!filling_) {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return queued_ < SLOTS || failed_; });
            if (failed_) return nullptr;
            filling_ = true;
            Slot& slot = slots_[next_ % SLOTS];
            slot.has_frame = false;
            slot.sound_frames = 0;
        }
        return &slots_[next_ % SLOTS];
    }

    void post() {
        filling_ = false;
        {
            const std::lock_guard guard(lock_);
            ++next_;
            ++queued_;
        }
        changed_.notify_all();
    }

    // The writer thread: the sound first, so ffmpeg never waits on it while
    // the frames' pipe is full.
    void write_out() {
        for (std::uint64_t at = 0;; ++at) {
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [this] { return queued_ > 0 || closing_; });
                if (queued_ == 0) return;
            }
            const Slot& slot = slots_[at % SLOTS];
            const bool written =
                (slot.sound_frames == 0 || write_all(sound_fd_, slot.sound.data(), slot.sound_frames * channels_ * 2)) &&
                (!slot.has_frame || write_all(video_fd_, slot.frame.data(), slot.frame.size()));
            {
                const std::lock_guard guard(lock_);
                if (!written) {
                    write_errno_ = errno;
                    failed_ = true;
                }
                --queued_;
            }
            changed_.notify_all();
            if (!written) return;
        }
    }

    pid_t pid_;
    int video_fd_, sound_fd_;
    std::string path_, name_;
    bool place_;
    std::uint32_t fps_;
    std::uint32_t channels_;
    bool ok_ = false;

    std::vector<Slot> slots_;
    std::thread writer_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t next_ = 0;    // slots posted so far
    std::size_t queued_ = 0;    // posted and not yet written
    bool filling_ = false;      // the machine's thread holds slot next_
    bool closing_ = false;
    bool failed_ = false;
    int write_errno_ = 0;
};

// A pipe's read end away from 0-3, where the child's own descriptors go.
int away_from_low(int fd) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

bool make_pipe(int fds[2], std::string& error) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    fds[0] = away_from_low(fds[0]);
    fcntl(fds[1], F_SETPIPE_SZ, PIPE_BYTES);  // a hint; the default size works too
    return true;
}

}  // namespace

std::string record_path_problem(const std::string& path) {
    const std::size_t colon = path.find(':');
    if (colon == std::string::npos || path.find('/') < colon) return {};
    return std::string("ffmpeg would read it as a protocol, not a file (write ./") + path + " for a file)";
}

void say_truncated(const std::string& name, std::uint64_t frames) {
    say("%s is truncated: it holds at most the first %llu frames\n", name.c_str(),
        static_cast<unsigned long long>(frames));
}

std::unique_ptr<FrameSink> open_ffmpeg_sink(const std::string& ffmpeg, const FfmpegTarget& target,
                                             const SoundFormat& sound, std::string& error) {
    const std::string& path = target.path;
    const Form form = form_for(video_format(target.name));
    const bool with_sound = form.sound && sound.channels != 0;
    std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "pal8", "-video_size",
                                     std::to_string(FRAME_WIDTH) + "x" + std::to_string(FRAME_HEIGHT),
                                     "-framerate", std::to_string(form.fps), "-thread_queue_size", "64",
                                     "-probesize", "32", "-i", "pipe:0"};
    if (with_sound) {
        for (const std::string& a : {std::string("-f"), std::string("s16le"), std::string("-ar"),
                                     std::to_string(sound.rate), std::string("-ac"), std::to_string(sound.channels),
                                     std::string("-thread_queue_size"), std::string("64"),
                                     // Probing must not wait for seconds of sound the frames hold back.
                                     std::string("-probesize"), std::string("32"), std::string("-i"),
                                     std::string("pipe:") + std::to_string(CHILD_SOUND_FD), std::string("-map"), std::string("0:v"),
                                     std::string("-map"), std::string("1:a")})
            args.push_back(a);
    }
    for (const std::string& a : form.video) args.push_back(a);
    if (with_sound) {
        for (const std::string& a : form.audio) args.push_back(a);
    }
    // An explicit file: ffmpeg takes nothing in the name as an option or a protocol.
    for (const std::string& a : {std::string("-f"), std::string(form.muxer), std::string("file:") + path}) args.push_back(a);
    int video[2] = {-1, -1}, audio[2] = {-1, -1};
    if (!make_pipe(video, error)) return nullptr;
    if (with_sound && !make_pipe(audio, error)) {
        ::close(video[0]);
        ::close(video[1]);
        return nullptr;
    }
    std::vector<ChildPipe> pipes{{video[0], 0}};
    if (with_sound) pipes.push_back({audio[0], CHILD_SOUND_FD});
    const pid_t pid = spawn_in_own_group(args, pipes, error);
    ::close(video[0]);
    if (with_sound) ::close(audio[0]);
    if (pid < 0) {
        ::close(video[1]);
        if (with_sound) ::close(audio[1]);
        return nullptr;
    }
    // A dead ffmpeg shows as a failed write, not as a signal.
    signal(SIGPIPE, SIG_IGN);
    return std::make_unique<FfmpegSink>(pid, video[1], with_sound ? audio[1] : -1, target, form,
                                        with_sound ? sound.channels : 0);
}
