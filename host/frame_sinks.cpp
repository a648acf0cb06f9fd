// The recorder's two sinks: ffmpeg reading raw frames on a pipe, and a
// numbered sequence of indexed PNG files.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/recorder.h"
#include "host/scanout.h"
#include "host/video_format.h"

// Handed to posix_spawn so that ffmpeg runs with this process's environment.
extern char** environ;

namespace {

constexpr int FRAME_WIDTH = SCREEN_WIDTH_MAX;
constexpr int FRAME_HEIGHT = SCREEN_HEIGHT_MAX;
constexpr std::size_t FRAME_PIXELS = static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT;
// A frame is 640 × 400 × 4 = 1,024,000 bytes, just under the 1,048,576 asked for here.
constexpr int PIPE_BYTES = 1 << 20;  // room for one frame, so ffmpeg and we overlap

// The encoding by file ending; the input is 640 × 400 bgr0 at 70 fps.
std::vector<std::string> encoder_arguments(const std::string& path) {
    const VideoFormat format = video_format(path);
    if (format == VideoFormat::mp4) {
        // 5 × 6 per mode 13h pixel: exactly 4:3. Frames are dropped to 60 fps
        // before the upscale, which is the costly step.
        return {"-vf",
                "fps=60,scale=1600:1200:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p",
                "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-colorspace", "bt709",
                "-color_primaries", "bt709", "-color_trc", "bt709", "-movflags", "+faststart"};
    }
    // The frames are split in two because palettegen uses up one copy to make the palette and
    // paletteuse needs the other to draw; new=1 makes it take a fresh palette for each frame.
    if (format == VideoFormat::gif) {
        // One palette per frame: a frame holds at most 256 colours, so none is lost.
        return {"-vf",
                "fps=50,split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
                "[b][p]paletteuse=new=1:dither=none",
                "-loop", "0"};
    }
    // The lossless master.
    return {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1", "-threads", "0"};
}

// A pipe may take only part of a frame per call, so this goes on from where the last write
// stopped. On false, errno still holds the reason for the caller's message, and part of the data
// may already have gone out.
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

// Owns the ffmpeg process and the write end of its pipe. A pid_ or fd_ of -1 means that one has
// been given up, which is how write_frame and close know the sink is finished.
class FfmpegSink final : public FrameSink {
public:
    FfmpegSink(pid_t pid, int fd, std::string path) : pid_(pid), fd_(fd), path_(std::move(path)) {}
    ~FfmpegSink() override { close(); }

    bool write_frame(const IndexedImage& frame) override {
        if (fd_ < 0) return false;
        expand_to_xrgb(frame, xrgb_.data());
        if (write_all(fd_, xrgb_.data(), xrgb_.size() * sizeof xrgb_[0])) return true;
        std::fprintf(stderr, "velkorin: ffmpeg stopped taking frames for %s: %s\n", path_.c_str(),
                     std::strerror(errno));
        return false;
    }

    // Ends the stream and waits for ffmpeg, so the output file is complete only once this has
    // returned true. A second call, such as the destructor's after an explicit close, finds pid_
    // at -1 and returns the remembered result.
    bool close() override {
        if (pid_ < 0) return ok_;
        // Must come before waitpid: ffmpeg reads until the pipe ends, so waiting with the write
        // end open would have each process wait for the other.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        // Death by a signal counts as a failure, as does a non-zero exit code.
        ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok_) std::fprintf(stderr, "velkorin: ffmpeg failed writing %s\n", path_.c_str());
        return ok_;
    }

    std::string where() const override { return path_; }

private:
    pid_t pid_;
    int fd_;
    std::string path_;
    bool ok_ = false;
    // About a megabyte inside the object, so a sink belongs on the heap, where open_ffmpeg_sink
    // makes it.
    std::array<std::uint32_t, FRAME_PIXELS> xrgb_{};  // little-endian 0x00RRGGBB is bgr0
};

// Each frame becomes a finished file within write_frame, so close has nothing left to do or
// report.
class PngSink final : public FrameSink {
public:
    explicit PngSink(std::string dir) : dir_(std::move(dir)) {}

    bool write_frame(const IndexedImage& frame) override {
        char name[32];
        // Frame 0 is "/000000.png". Six digits is a minimum, not a cut: even a 20-digit count
        // takes 26 bytes with its terminating zero and fits name.
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(count_));
        const std::string path = dir_ + name;
        if (!write_indexed_png(path, frame)) {
            std::fprintf(stderr, "velkorin: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        // Counted only after a successful write, so the numbers have no gaps and a failed frame's
        // number is used again by the next call.
        ++count_;
        return true;
    }
    bool close() override { return true; }
    std::string where() const override { return dir_ + "/"; }

private:
    std::string dir_;
    std::uint64_t count_ = 0;
};

}  // namespace

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Runs once more when start equals the length, so an empty PATH or a trailing colon still
    // gives its empty entry.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        // An empty entry is the current folder.
        const std::string candidate = (end == start ? std::string(".") : dirs.substr(start, end - start)) + "/" + program;
        struct stat st {};
        // The regular-file test is needed beside X_OK, because a folder's search permission also
        // passes access.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::unique_ptr<FrameSink> open_ffmpeg_sink(const std::string& ffmpeg, const std::string& path,
                                             std::string& error) {
    // ffmpeg applies options to the file named after them, so the raw format, size and rate must
    // precede -i, and the encoder's arguments go between it and the output path. -nostdin stops
    // ffmpeg from taking commands from standard input, which carries the frames here.
    std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size",
                                     std::to_string(FRAME_WIDTH) + "x" + std::to_string(FRAME_HEIGHT),
                                     "-framerate", std::to_string(pc::REFRESH_HZ), "-i", "pipe:0"};
    // Sound would be a second input here once there is a SoundSource.
    for (std::string& a : encoder_arguments(path)) args.push_back(std::move(a));
    args.push_back(path);
    // argv points into the strings of args, so args must not change from here until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the write end out of ffmpeg; if it held a copy, it would never see the
    // end of its own input. The dup2 below gives it the read end as descriptor 0.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    fcntl(fds[1], F_SETPIPE_SZ, PIPE_BYTES);  // a hint; the default size works too
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // Standard output carries only the intro's texts.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawn returns its error number rather than setting errno, hence strerror(spawned). The
    // parent's read end is already closed, so once ffmpeg is gone a write fails instead of filling
    // a pipe nobody reads.
    if (spawned != 0) {
        ::close(fds[1]);
        error = "cannot start " + ffmpeg + ": " + std::strerror(spawned);
        return nullptr;
    }
    // A dead ffmpeg shows as a failed write, not as a signal.
    signal(SIGPIPE, SIG_IGN);
    // From here the sink owns both the process and the write end, and its close releases them.
    return std::make_unique<FfmpegSink>(pid, fds[1], path);
}

std::unique_ptr<FrameSink> open_png_sink(const std::string& dir, std::string& error) {
    struct stat st {};
    // An existing folder is used as it is; a missing one is made, one level deep. The second stat
    // catches a path that exists but is something else.
    if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0777) != 0) {
        error = "cannot make the folder " + dir + ": " + std::strerror(errno);
        return nullptr;
    }
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " is not a folder";
        return nullptr;
    }
    return std::make_unique<PngSink>(dir);
}
