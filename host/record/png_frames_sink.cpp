/*
 * Writes a recording as a folder of numbered PNG files, with the sound in a WAV file beside them.
 * open_png_sink prepares the folder, refuses one that already holds such files, and creates the
 * WAV file only when there is sound. The sink then numbers frames with its own counter, which also
 * gives the count that discard() prints.
 */
#include "host/record/png_frames_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/record/wav_file.h"
#include "host/screen/png_file.h"
#include "platform/machine.h"

namespace {

class PngSink final : public FrameSink {
public:
    PngSink(std::string dir, std::unique_ptr<WavFile> wav) : dir_(std::move(dir)), wav_(std::move(wav)) {}

    std::uint32_t frame_rate() const override { return pc::REFRESH_HZ; }

    bool write_sound(const std::int16_t* samples, std::size_t frames) override {
        // Without a WAV file the sound is dropped and this counts as success.
        if (!wav_ || wav_->append(samples, frames)) return true;
        say("cannot write %s: %s\n", wav_->path().c_str(), std::strerror(errno));
        return false;
    }

    bool write_frame(const IndexedImage& frame) override {
        char name[32];
        // Numbers start at 0 and are padded to six digits, so the files sort in playing order: the
        // 43rd frame is 000042.png.
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(count_));
        const std::string path = dir_ + name;
        if (!write_indexed_png(path, frame)) {
            say("cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        // Counts a frame only once it is written, so a failed one is left out of the number
        // discard() reports.
        ++count_;
        return true;
    }
    bool close() override {
        if (!wav_ || wav_->close()) return true;
        say("cannot finish %s: %s\n", wav_->path().c_str(), std::strerror(errno));
        return false;
    }
    void discard(std::uint64_t) override {
        say("%s holds the first %llu frames only\n", where().c_str(),
                     static_cast<unsigned long long>(count_));
    }
    std::string where() const override { return dir_ + "/"; }

private:
    std::string dir_;
    std::unique_ptr<WavFile> wav_;
    std::uint64_t count_ = 0;
};

// A file this sink writes: a numbered frame or the sound.
bool is_recording_file(const std::string& name) {
    if (name == "audio.wav") return true;
    // The length is checked first, so that begin() + 6 stays inside the name. Six digits and .png
    // make 10 characters, which has to match the pattern in write_frame.
    return name.size() == 10 && name.ends_with(".png") &&
           std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

// The first of the folder's files that a recording writes, or an empty string.
std::string earlier_recording_file(const std::string& dir) {
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and so counts as holding no recording.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (is_recording_file(name)) return name;
    }
    return {};
}

}  // namespace

std::unique_ptr<FrameSink> open_png_sink(const std::string& dir, const SoundFormat& sound, std::string& error) {
    if (!make_output_folder(dir, error)) return nullptr;
    // Frames of an earlier run would mix with these: nothing is overwritten.
    if (const std::string earlier = earlier_recording_file(dir); !earlier.empty()) {
        error = std::string("--record-dir ") + dir + " already holds a recording (" + earlier +
                "): remove its frames, or name another folder";
        return nullptr;
    }
    std::unique_ptr<WavFile> wav;
    if (sound.channels != 0) {
        // Must come after the check for earlier files, which would otherwise find this audio.wav
        // and refuse the folder.
        wav = WavFile::create(dir + "/audio.wav", sound.rate, sound.channels);
        if (!wav) {
            error = std::string("cannot write ") + dir + "/audio.wav: " + std::strerror(errno);
            return nullptr;
        }
    }
    return std::make_unique<PngSink>(dir, std::move(wav));
}
