#include "host/record/recording_sink.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/record/ffmpeg_sink.h"
#include "host/record/png_frames_sink.h"
#include "host/record/video_format.h"

namespace {

// A run holds a lock on its folder while it lives (its later runs share
// it), so a folder whose lock can be taken is one whose run has ended. -1
// with errno's reason when it cannot be taken.
int lock_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

// ".NAME.XXXXXX", as make_stage names a folder for NAME.
bool stage_name_of(const std::string& entry, const std::string& file_name) {
    const std::string head = "." + file_name + ".";
    if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head.size()), entry.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// What runs to the same file left when they were killed outright.
void remove_ended_stages(const std::string& file) {
    const std::string folder = folder_of(file), name = base_name(file);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> ended;
    while (const dirent* entry = readdir(dir)) {
        if (!stage_name_of(entry->d_name, name)) continue;
        const std::string stage = (folder == "." ? "" : folder + "/") + entry->d_name;
        const int lock = lock_folder(stage);
        if (lock < 0) continue;  // its run is still recording, or it is not a folder
        std::error_code error;
        std::filesystem::remove_all(stage, error);
        ::close(lock);
        if (!error) ended.push_back(stage);
    }
    closedir(dir);
    for (const std::string& stage : ended)
        say("removed %s, left by an earlier recording to %s that did not end normally\n", stage.c_str(), file.c_str());
}

// The folder a run makes its video in, beside the file (a rename does not
// cross file systems), with a name no other run has, and its lock.
std::string make_stage(const std::string& file, int& lock, std::string& error) {
    remove_ended_stages(file);
    for (;;) {
        std::string name = folder_of(file) + "/." + base_name(file) + ".XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            error = std::string("cannot make a folder beside ") + file + " to record in: " + std::strerror(errno);
            return {};
        }
        lock = lock_folder(name);
        const bool held_by_another = lock < 0 && errno == EWOULDBLOCK;
        struct stat held {}, there {};
        const bool still_there = lstat(name.c_str(), &there) == 0;
        // A file system without locks: no other run removes the folder either.
        if (lock < 0 && !held_by_another && still_there) return name;
        // Another run may have taken the new folder for an ended one, and removed it.
        if (lock >= 0 && still_there && fstat(lock, &held) == 0 && held.st_ino == there.st_ino &&
            held.st_dev == there.st_dev)
            return name;
        if (lock >= 0) ::close(lock);
        lock = -1;
    }
}

// The sink, and once it is gone, its stage: whatever a failure left there.
class StagedSink final : public FrameSink {
public:
    StagedSink(std::unique_ptr<FrameSink> sink, std::string stage, int lock)
        : sink_(std::move(sink)), stage_(std::move(stage)), lock_(lock) {}
    ~StagedSink() override {
        sink_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(stage_, ignored);
        if (lock_ >= 0) ::close(lock_);
    }
    std::uint32_t frame_rate() const override { return sink_->frame_rate(); }
    bool write_sound(const std::int16_t* samples, std::size_t frames) override {
        return sink_->write_sound(samples, frames);
    }
    bool write_frame(const IndexedImage& frame) override { return sink_->write_frame(frame); }
    bool close() override { return sink_->close(); }
    void discard(std::uint64_t frames_written) override { sink_->discard(frames_written); }
    std::string where() const override { return sink_->where(); }
    std::uint64_t frames_in_file(std::uint64_t counted) const override { return sink_->frames_in_file(counted); }

private:
    std::unique_ptr<FrameSink> sink_;
    std::string stage_;
    int lock_;
};

}  // namespace

std::unique_ptr<FrameSink> open_recording_sink(const RecordingRequest& request, const SoundFormat& sound,
                                               PieceRole& role) {
    std::string error;
    role.path = request.file;
    if (!request.dir.empty()) {
        std::unique_ptr<FrameSink> sink = open_png_sink(request.dir, sound, error);
        if (!sink) say("%s\n", error.c_str());
        return sink;
    }
    const std::string ffmpeg = find_on_path("ffmpeg");
    if (ffmpeg.empty()) {
        say("--record needs ffmpeg, which is not on PATH; install it, or record PNG frames with --record-dir DIR\n");
        return nullptr;
    }
    int lock = -1;
    const std::string stage = make_stage(request.file, lock, error);
    if (stage.empty()) {
        say("%s\n", error.c_str());
        return nullptr;
    }
    const std::string staged = stage + "/" + base_name(request.file);
    role.path = staged;
    if (video_format(request.file) == VideoFormat::mkv) {
        role = fork_piece_runs(staged, request.expected_refreshes,
                               piece_refreshes(request.expected_refreshes, request.piece_s));
    }
    // A later run: its piece, which the first run joins and removes.
    if (role.later()) return open_ffmpeg_sink(ffmpeg, {role.path, role.path, false}, sound, error);
    const bool pieces = !role.runs.empty();
    std::unique_ptr<FrameSink> sink = open_ffmpeg_sink(ffmpeg, {staged, request.file, !pieces}, sound, error);
    if (!sink) {
        stop_piece_runs(role.runs);
        std::filesystem::remove_all(stage);
        if (lock >= 0) ::close(lock);
        say("%s\n", error.c_str());
        return nullptr;
    }
    if (pieces) sink = join_pieces(std::move(sink), std::move(role.runs), ffmpeg, staged, request.file);
    return std::make_unique<StagedSink>(std::move(sink), stage, lock);
}
