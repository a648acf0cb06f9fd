// The sound of recordings, read back with ffprobe and ffmpeg: the song's
// samples in every form that carries sound, as long as the video within a
// frame, the same on every run, and laid against the picture sample for
// sample when the show starts at a later order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/host/record/media.h"
#include "tests/support/mod_builder.h"

namespace {

const std::string VELKORIN = VELKORIN_PATH;
constexpr int RATE = 48'000;

class RecordingSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_program("/usr/bin/ffmpeg") || !have_program("/usr/bin/ffprobe")) GTEST_SKIP() << "no ffmpeg";
        dir = make_temp_dir();
        // Forty orders, two patterns that differ, so every order is heard apart.
        ModBuilder song;
        const int a = song.add_pattern(), b = song.add_pattern();
        for (int row = 4; row < ModBuilder::ROWS; row += 8) song.cell(b, row, 1) = {170, 1, 0, 0};
        for (int i = 0; i < 40; ++i) song.orders.push_back(static_cast<std::uint8_t>(i % 2 ? b : a));
        song.write(dir + "/song.mod");
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Run in the test's folder, so no ORROW.CFG but the test's own is read.
    ProgramResult velkorin(std::vector<std::string> args) const {
        args.insert(args.begin(), {VELKORIN, "--module", dir + "/song.mod"});
        return run_program(args, "", dir);
    }
    std::string dir;
};

// Sound frames (samples per channel) against video frames at fps: within one video frame.
::testing::AssertionResult same_length(std::size_t sound_frames, int rate, long video_frames, int fps) {
    const long long sound = static_cast<long long>(sound_frames) * fps;
    const long long video = static_cast<long long>(video_frames) * rate;
    if (std::llabs(sound - video) <= rate) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sound_frames << " sound frames at " << rate << " Hz against "
                                         << video_frames << " video frames at " << fps << " fps";
}

std::vector<std::int16_t> wav_samples(const std::string& path, int& channels, int& rate) {
    const std::string bytes = read_whole_file(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return {};
    std::uint16_t ch = 0;
    std::uint32_t hz = 0, size = 0;
    std::memcpy(&ch, bytes.data() + 22, 2);
    std::memcpy(&hz, bytes.data() + 24, 4);
    std::memcpy(&size, bytes.data() + 40, 4);
    channels = ch;
    rate = static_cast<int>(hz);
    if (size != bytes.size() - 44) return {};
    std::vector<std::int16_t> samples(size / 2);
    std::memcpy(samples.data(), bytes.data() + 44, size);
    return samples;
}

TEST_F(RecordingSound, TheMasterAndTheFramesFolderHoldTheSameSamplesOnEveryRun) {
    const std::vector<std::string> show = {"--start-order", "37", "--keys", "1000:esc"};
    // The second in pieces of a second, each encoded by a run of its own.
    for (const char* name : {"/a.mkv", "/b.mkv"}) {
        std::vector<std::string> args = show;
        args.insert(args.end(), {"--record", dir + name, "--record-piece", name[1] == 'a' ? "0" : "1"});
        const ProgramResult r = velkorin(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    std::vector<std::string> to_pngs = show;
    to_pngs.insert(to_pngs.end(), {"--record-dir", dir + "/frames"});
    ASSERT_EQ(velkorin(to_pngs).exit_code, 0);

    const VideoInfo video = probe_video(dir + "/a.mkv");
    const AudioInfo audio = probe_audio(dir + "/a.mkv");
    EXPECT_EQ(video.codec, "ffv1");
    EXPECT_EQ(audio.codec, "flac");
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.rate, RATE);
    const std::vector<std::int16_t> samples = decode_audio(dir + "/a.mkv");
    EXPECT_TRUE(same_length(samples.size() / 2, RATE, video.frames, 70));
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_TRUE(decode_audio(dir + "/b.mkv") == samples) << "the run in pieces sounds different";

    int channels = 0, rate = 0;
    const std::vector<std::int16_t> wav = wav_samples(dir + "/frames/audio.wav", channels, rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, RATE);
    EXPECT_TRUE(wav == samples) << "audio.wav differs from the master's FLAC";
}

struct SoundCase {
    const char* name;
    std::string config;  // ORROW.CFG's lines, or none
    std::vector<std::string> options;
    const char* ending;
    const char* codec;  // empty: no audio stream
    int channels, rate;
    friend std::ostream& operator<<(std::ostream& out, const SoundCase& c) { return out << c.name; }
};

class SoundForms : public RecordingSound, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundForms, CarryTheirSoundOrNone) {
    const SoundCase& c = GetParam();
    std::vector<std::string> args = {"--start-order", "37", "--keys", "500:esc", "--record", dir + std::string("/x") + c.ending};
    if (!c.config.empty()) {
        std::ofstream(dir + "/ORROW.CFG") << c.config;
        args.insert(args.end(), {"--config", dir + "/ORROW.CFG"});
    }
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult r = velkorin(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const AudioInfo audio = probe_audio(dir + std::string("/x") + c.ending);
    EXPECT_EQ(audio.codec, c.codec);
    if (audio.codec.empty()) return;
    EXPECT_EQ(audio.channels, c.channels);
    EXPECT_EQ(audio.rate, c.rate);
    const VideoInfo video = probe_video(dir + std::string("/x") + c.ending);
    const int fps = std::string(c.ending) == ".mp4" ? 60 : 70;
    EXPECT_TRUE(same_length(decode_audio(dir + std::string("/x") + c.ending).size() / static_cast<std::size_t>(c.channels),
                            c.rate, video.frames, fps));
}

INSTANTIATE_TEST_SUITE_P(
    Sound, SoundForms,
    ::testing::Values(SoundCase{"Mp4HasAac", "", {}, ".mp4", "aac", 2, RATE},
                      SoundCase{"MonoAt22050", "/d:dma-sb-mono\n/f:22050\n", {}, ".mkv", "flac", 1, 22'050},
                      SoundCase{"SilenceHasNone", "/d:Silence\n", {}, ".mkv", "", 0, 0},
                      SoundCase{"MuteHasNone", "", {"--mute"}, ".mkv", "", 0, 0},
                      SoundCase{"GifHasNone", "", {}, ".gif", "", 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RecordingSound, FromALaterOrderTheSoundStaysWithThePicture) {
    // Both runs end at the same machine time: the later start counts its keys
    // from the end of the unseen run, which takes the first two orders' 9.6 s.
    ASSERT_EQ(velkorin({"--keys", "15600:esc", "--record", dir + "/whole.mkv"}).exit_code, 0);
    const ProgramResult r = velkorin({"--start-order", "2", "--keys", "6000:esc", "--record", dir + "/seek.mkv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const long whole_frames = probe_video(dir + "/whole.mkv").frames;
    const long seek_frames = probe_video(dir + "/seek.mkv").frames;
    ASSERT_GT(whole_frames, seek_frames);
    const long first = whole_frames - seek_frames;  // the whole show's frame the later start begins with
    const std::vector<RgbImage> whole_frame = decode_video(dir + "/whole.mkv", 640, 400, first, 1);
    const std::vector<RgbImage> seek_frame = decode_video(dir + "/seek.mkv", 640, 400, 0, 1);
    ASSERT_EQ(whole_frame.size(), 1u);
    ASSERT_EQ(seek_frame.size(), 1u);
    EXPECT_TRUE(whole_frame[0] == seek_frame[0]) << "frame " << first;

    const std::vector<std::int16_t> whole = decode_audio(dir + "/whole.mkv");
    const std::vector<std::int16_t> seek = decode_audio(dir + "/seek.mkv");
    ASSERT_FALSE(seek.empty());
    // The later start's first sample is the whole show's at that frame's
    // time, give or take the rounding of a refresh to whole samples.
    const long at = first * RATE / 70;
    bool found = false;
    for (long shift = at - 1; shift <= at + 1 && !found; ++shift) {
        const std::size_t from = 2 * static_cast<std::size_t>(shift);
        if (from + seek.size() > whole.size()) continue;
        found = std::equal(seek.begin(), seek.end(), whole.begin() + static_cast<std::ptrdiff_t>(from));
    }
    EXPECT_TRUE(found) << "the sound from order 2 is not the whole show's from sample " << at;
}

}  // namespace
