/*
 * Chooses and opens the sink of a recording. A folder request goes straight to PNG frames; a video
 * needs ffmpeg and a stage, a temporary folder in which the file is made. For an .mkv the work may
 * be split among several runs, and the same function then returns in each with its own role. Only
 * the first run's sink is wrapped so that the stage is removed with it; a later run gets the plain
 * ffmpeg sink for its piece.
 */
#include "host/record/recording_sink.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/record/ffmpeg_sink.h"
#include "host/record/png_frames_sink.h"
#include "host/record/video_format.h"

namespace {

// The folder a run makes its video in, beside the file (a rename does not
// cross file systems), with a name no other run has.
std::string make_stage(const std::string& file, std::string& error) {
    // mkdtemp replaces the six X's in place, so name holds the real folder afterwards.
    std::string name = folder_of(file) + "/." + base_name(file) + ".XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        error = std::string("cannot make a folder beside ") + file + " to record in: " + std::strerror(errno);
        // An empty name tells the caller of the failure, with the reason in error.
        return {};
    }
    return name;
}

// The sink, and once it is gone, its stage: whatever a failure left there.
class StagedSink final : public FrameSink {
public:
    StagedSink(std::unique_ptr<FrameSink> sink, std::string stage) : sink_(std::move(sink)), stage_(std::move(stage)) {}
    ~StagedSink() override {
        // Members are destroyed only after this body, so without the reset the folder would be
        // removed while the inner sink still exists.
        sink_.reset();
        // With an error code remove_all reports a failure there instead of throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(stage_, ignored);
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
};

}  // namespace

// The stage is made before the runs are forked, so they share one folder. Each failure before that
// point returns null with nothing to undo; after it, the runs and the stage must be cleared away
// too.
std::unique_ptr<FrameSink> open_recording_sink(const RecordingRequest& request, const SoundFormat& sound,
                                               PieceRole& role) {
    std::string error;
    role.path = request.file;
    // A folder wins when both a folder and a file are given.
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
    const std::string stage = make_stage(request.file, error);
    if (stage.empty()) {
        say("%s\n", error.c_str());
        return nullptr;
    }
    const std::string staged = stage + "/" + base_name(request.file);
    role.path = staged;
    // Other formats keep the role as it came in, apart from its path, and are made by this run
    // alone.
    if (video_format(request.file) == VideoFormat::mkv) {
        role = fork_piece_runs(staged, request.expected_refreshes,
                               piece_refreshes(request.expected_refreshes, request.piece_s));
    }
    // A later run: its piece, which the first run joins and removes.
    if (role.later()) return open_ffmpeg_sink(ffmpeg, {role.path, role.path, false}, sound, error);
    const bool pieces = !role.runs.empty();
    std::unique_ptr<FrameSink> sink = open_ffmpeg_sink(ffmpeg, {staged, request.file, !pieces}, sound, error);
    if (!sink) {
        // The other runs are already going and work in the stage, so they are stopped before it is
        // removed.
        stop_piece_runs(role.runs);
        std::filesystem::remove_all(stage);
        say("%s\n", error.c_str());
        return nullptr;
    }
    // The joining sink takes over the runs, so role.runs is not to be used after this.
    if (pieces) sink = join_pieces(std::move(sink), std::move(role.runs), ffmpeg, staged, request.file);
    // Wrapped last, so the stage outlives the joining as well as the encoding.
    return std::make_unique<StagedSink>(std::move(sink), stage);
}
