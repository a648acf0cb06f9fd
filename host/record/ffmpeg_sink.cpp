// The ffmpeg sink: ffmpeg reading raw indexed frames and the sound on two
// pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/record/break_off.h"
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
constexpr int POLL_STEP_MS = 100;
constexpr std::chrono::seconds STUCK_AFTER_SIGNAL{15};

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

// After INT or TERM, an ffmpeg that makes no progress for a while is stuck,
// not busy: it is stopped, so that the signal ends the run.
class StuckWatch {
public:
    // Whether it is stuck now; progressed: it has done something since the last look.
    bool stuck(bool progressed) {
        const auto now = std::chrono::steady_clock::now();
        if (progressed || break_off_signal() == 0) last_ = now;
        return now - last_ > STUCK_AFTER_SIGNAL;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Frames are made on the machine's thread into a ring of slots and written
// to ffmpeg by a thread of their own, so the show runs on while ffmpeg reads.
// The writer sends each slot's sound as soon as it is posted, ahead of the
// frames. ffmpeg's errors come through a pipe of ours and are passed on as
// they come: the first ends the recording, since an ffmpeg that cannot
// write its file goes on reading one input while the other's pipe stays
// full, and would wait for ever.
class FfmpegSink final : public FrameSink {
public:
    FfmpegSink(pid_t pid, int video_fd, int sound_fd, int error_fd, const FfmpegTarget& target, const Form& form,
               std::uint32_t channels)
        : pid_(pid), video_fd_(video_fd), sound_fd_(sound_fd), error_fd_(error_fd), path_(target.path), name_(target.name),
          place_(target.place), fps_(form.fps),
          channels_(channels), slots_(SLOTS) {
        wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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
        wake_writer();
        writer_.join();
        ::close(video_fd_);
        if (sound_fd_ >= 0) ::close(sound_fd_);
        if (wake_fd_ >= 0) ::close(wake_fd_);
        const int status = wait_for_end();
        ::close(error_fd_);
        pid_ = -1;
        ok_ = !failed_ && !stopped_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (stopped_) {
            say("ffmpeg made no progress with %s for %d s after the signal, so it was stopped\n", name_.c_str(),
                static_cast<int>(STUCK_AFTER_SIGNAL.count()));
        } else if (failed_) {
            say("ffmpeg stopped taking frames for %s: %s\n", name_.c_str(), failure_.c_str());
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
            if (struct stat there {}; lstat(name_.c_str(), &there) == 0) {
                say("removed the cut-off recording (an unfinished .mp4 cannot be played): %s stays as it was\n",
                    name_.c_str());
            } else {
                say("removed %s: an unfinished .mp4 cannot be played\n", name_.c_str());
            }
            return;
        }
        if (place_ && place_cut_off(path_, name_)) say_truncated(name_, frames);
    }

    std::string where() const override { return name_; }

private:
    bool place() { return put_in_place(path_, name_); }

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
            changed_.wait(guard, [this] { return next_ - frames_done_ < SLOTS || failed_; });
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
        }
        wake_writer();
    }

    void wake_writer() {
        const std::uint64_t one = 1;
        if (::write(wake_fd_, &one, sizeof one) < 0) {
            // Already counting: the writer wakes anyway.
        }
    }

    void fail(const std::string& why) {
        {
            const std::lock_guard guard(lock_);
            failed_ = true;
            failure_ = why;
        }
        changed_.notify_all();
    }

    // ffmpeg's exit status, once its inputs are closed and it has said all
    // it had to say.
    int wait_for_end() {
        StuckWatch stall;
        bool error_open = true;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                while (error_open && pass_on_errors(error_open)) {
                }
                return status;
            }
            if (ended < 0 && errno != EINTR) return -1;
            pollfd said{error_fd_, POLLIN, 0};
            if (poll(&said, error_open ? 1 : 0, POLL_STEP_MS) > 0) {
                while (error_open && pass_on_errors(error_open)) {
                }
            }
            if (stall.stuck(false)) {
                kill(-pid_, SIGKILL);
                stopped_ = true;
            }
        }
    }

    // Passes on what ffmpeg has said: true when there may be more at once;
    // open false once it can say no more.
    bool pass_on_errors(bool& open) {
        std::array<char, 4096> text;
        const ssize_t n = ::read(error_fd_, text.data(), text.size());
        if (n < 0) return errno == EINTR;
        if (n == 0) {
            open = false;
            return false;
        }
        errors_said_ = true;
        std::fflush(stderr);
        if (::write(STDERR_FILENO, text.data(), static_cast<std::size_t>(n)) < 0) {
            // Standard error is gone: nobody is there to read it.
        }
        return true;
    }

    // One pipe's part of the writer's work: a slot's bytes, written as the
    // pipe takes them.
    struct Stream {
        int fd;
        std::uint64_t at = 0;     // slots done
        std::size_t offset = 0;   // bytes of slot `at` written
    };

    // Writes what the pipe takes now of the slot's bytes; false on an error.
    bool advance(Stream& stream, const std::uint8_t* data, std::size_t size, bool& progressed) {
        while (stream.offset < size) {
            const ssize_t n = ::write(stream.fd, data + stream.offset, size - stream.offset);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) return true;
                return false;
            }
            stream.offset += static_cast<std::size_t>(n);
            progressed = true;
        }
        return true;
    }

    // The writer thread. A frame goes only after its slot's sound, so ffmpeg
    // never waits for the sound of a time whose frames fill its pipe.
    void write_out() {
        Stream sound{sound_fd_}, video{video_fd_};
        bool error_open = true;
        StuckWatch stall;
        for (;;) {
            std::uint64_t posted = 0;
            bool closing = false;
            {
                const std::lock_guard guard(lock_);
                posted = next_;
                closing = closing_;
            }
            // Slots with nothing for a pipe are done for it at once.
            while (sound.at < posted && slots_[sound.at % SLOTS].sound_frames == 0) ++sound.at;
            while (video.at < sound.at && !slots_[video.at % SLOTS].has_frame) ++video.at;
            publish(video.at);
            const bool sound_due = sound.at < posted, video_due = video.at < sound.at;
            if (!sound_due && !video_due && closing) return;
            std::array<pollfd, 4> watch{};
            nfds_t count = 0;
            watch[count++] = {wake_fd_, POLLIN, 0};
            if (error_open) watch[count++] = {error_fd_, POLLIN, 0};
            if (sound_due) watch[count++] = {sound_fd_, POLLOUT, 0};
            if (video_due) watch[count++] = {video_fd_, POLLOUT, 0};
            const bool waiting_on_ffmpeg = sound_due || video_due;
            if (poll(watch.data(), count, waiting_on_ffmpeg ? POLL_STEP_MS : -1) < 0 && errno != EINTR) {
                fail(std::strerror(errno));
                return;
            }
            std::uint64_t drained = 0;
            if (::read(wake_fd_, &drained, sizeof drained) < 0) {
                // Nothing posted since the last look.
            }
            if (error_open) pass_on_errors(error_open);
            if (errors_said_) {
                fail("it reported the error above");
                return;
            }
            bool progressed = false;
            if (sound_due) {
                const Slot& slot = slots_[sound.at % SLOTS];
                if (!advance(sound, reinterpret_cast<const std::uint8_t*>(slot.sound.data()),
                             slot.sound_frames * channels_ * 2, progressed)) {
                    fail(std::strerror(errno));
                    return;
                }
                if (sound.offset == slot.sound_frames * channels_ * 2) {
                    ++sound.at;
                    sound.offset = 0;
                }
            }
            if (video_due) {
                const Slot& slot = slots_[video.at % SLOTS];
                if (!advance(video, slot.frame.data(), slot.frame.size(), progressed)) {
                    fail(std::strerror(errno));
                    return;
                }
                if (video.offset == slot.frame.size()) {
                    ++video.at;
                    video.offset = 0;
                }
            }
            if (stall.stuck(progressed || !waiting_on_ffmpeg)) {
                kill(-pid_, SIGKILL);
                stopped_ = true;
                fail("stopped");
                return;
            }
        }
    }

    // Slots whose frame (and so whole slot) is written may be filled again.
    void publish(std::uint64_t done) {
        {
            const std::lock_guard guard(lock_);
            if (frames_done_ == done) return;
            frames_done_ = done;
        }
        changed_.notify_all();
    }

    pid_t pid_;
    int video_fd_, sound_fd_;
    int error_fd_;
    int wake_fd_ = -1;
    std::string path_, name_;
    bool place_;
    std::uint32_t fps_;
    std::uint32_t channels_;
    bool ok_ = false;
    bool errors_said_ = false;
    bool stopped_ = false;  // killed, stuck after a signal

    std::vector<Slot> slots_;
    std::thread writer_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t next_ = 0;         // slots posted so far
    std::uint64_t frames_done_ = 0;  // slots written whole
    bool filling_ = false;           // the machine's thread holds slot next_
    bool closing_ = false;
    bool failed_ = false;
    std::string failure_;
};

// A pipe whose end for the child (theirs: 0 the read end, 1 the write end)
// is away from 0-3, where the child's own descriptors go. Ours does not
// block: the writer waits on all the pipes at once and never on one.
bool make_pipe(int fds[2], int theirs, std::string& error) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    const int moved = fcntl(fds[theirs], F_DUPFD_CLOEXEC, 10);
    ::close(fds[theirs]);
    fds[theirs] = moved;
    const int ours = fds[1 - theirs];
    fcntl(ours, F_SETFL, fcntl(ours, F_GETFL) | O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, PIPE_BYTES);  // a hint; the default size works too
    return true;
}

}  // namespace

std::string record_path_problem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "it is a folder: name a file to record into";
    const std::size_t colon = path.find(':');
    if (colon == std::string::npos || path.find('/') < colon) return {};
    return std::string("ffmpeg would read it as a protocol, not a file (write ./") + path + " for a file)";
}

bool put_in_place(const std::string& path, const std::string& name) {
    if (std::rename(path.c_str(), name.c_str()) == 0) return true;
    say("cannot put the recording in %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
}

bool place_cut_off(const std::string& path, const std::string& name) {
    struct stat there {};
    if (lstat(name.c_str(), &there) != 0) return put_in_place(path, name);
    std::remove(path.c_str());
    say("removed the cut-off recording: %s stays as it was\n", name.c_str());
    return false;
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
    // Ours are the write ends of the frames' and the sound's pipes and the
    // read end of the errors' pipe.
    int video[2] = {-1, -1}, audio[2] = {-1, -1}, errors[2] = {-1, -1};
    const auto close_all = [&] {
        for (const int fd : {video[0], video[1], audio[0], audio[1], errors[0], errors[1]}) {
            if (fd >= 0) ::close(fd);
        }
    };
    if (!make_pipe(video, 0, error) || (with_sound && !make_pipe(audio, 0, error)) || !make_pipe(errors, 1, error)) {
        close_all();
        return nullptr;
    }
    std::vector<ChildPipe> pipes{{video[0], 0}, {errors[1], STDERR_FILENO}};
    if (with_sound) pipes.push_back({audio[0], CHILD_SOUND_FD});
    const pid_t pid = spawn_in_own_group(args, pipes, error);
    for (int* theirs : {&video[0], &audio[0], &errors[1]}) {
        if (*theirs >= 0) ::close(*theirs);
        *theirs = -1;
    }
    if (pid < 0) {
        close_all();
        return nullptr;
    }
    // A dead ffmpeg shows as a failed write, not as a signal.
    signal(SIGPIPE, SIG_IGN);
    return std::make_unique<FfmpegSink>(pid, video[1], with_sound ? audio[1] : -1, errors[0], target, form,
                                        with_sound ? sound.channels : 0);
}
