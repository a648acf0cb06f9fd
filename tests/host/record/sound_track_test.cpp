// A recording's sound track against the song's own stream: silent before
// the song starts, the stream sample for sample from then on (wherever the
// track begins, before or after the start), silent after the program's end.
#include <gtest/gtest.h>

#include <vector>

#include "host/player/module_song.h"
#include "host/player/sound_track.h"
#include "tests/support/mod_builder.h"
#include "tests/support/run_program.h"

namespace {

constexpr std::uint64_t MS = 1'000'000;
constexpr int RATE = 48'000;  // 48 samples a millisecond: the cases below are whole samples

std::string module_path() {
    static const std::string path = [] {
        ModBuilder mod;
        mod.add_pattern();
        mod.orders = {0, 0};
        const std::string p = make_temp_dir() + "/track.mod";
        mod.write(p);
        return p;
    }();
    return path;
}

std::unique_ptr<ModuleSong> load() {
    std::string error;
    auto song = ModuleSong::load(module_path(), ModuleSettings{RATE, false, 100}, error);
    EXPECT_TRUE(song) << error;
    return song;
}

// The first frames of the song's stream, as paced rendering makes them.
std::vector<std::int16_t> stream(std::size_t frames) {
    auto song = load();
    std::vector<std::int16_t> out;
    song->set_sample_sink([&out](std::uint64_t, const std::int16_t* s, std::size_t n) { out.insert(out.end(), s, s + 2 * n); });
    song->start(0);
    song->render_to(frames);
    out.resize(2 * frames);
    return out;
}

struct TrackCase {
    const char* name;
    std::uint64_t start_ms;  // the song's start code
    std::uint64_t begin_ms;  // the track's first sample
    std::uint64_t end_ms;    // the program's end
};

class SoundTrackCases : public ::testing::TestWithParam<TrackCase> {};

TEST_P(SoundTrackCases, IsTheSongsStreamAtItsMachineTime) {
    const TrackCase c = GetParam();
    constexpr std::size_t TRACK = 3 * RATE / 2;  // 1.5 s
    const std::vector<std::int16_t> expected_stream = stream(4 * RATE);
    auto song = load();
    SoundTrack track(*song);
    song->start(c.start_ms * MS);
    // The player's own polls render some of it first, as the show's do.
    song->heard((c.start_ms + 30) * MS);
    track.begin(c.begin_ms * MS);
    std::vector<std::int16_t> got(2 * TRACK);
    const std::size_t half = TRACK / 2;
    track.take(0, half, got.data());
    track.end(c.end_ms * MS);
    track.take(half, TRACK, got.data() + 2 * half);

    for (std::size_t j = 0; j < TRACK; ++j) {
        const std::int64_t ms_x48 = static_cast<std::int64_t>(c.begin_ms * 48 + j) - static_cast<std::int64_t>(c.start_ms * 48);
        const bool heard = ms_x48 >= 0 && c.begin_ms * 48 + j < c.end_ms * 48;
        for (int ch = 0; ch < 2; ++ch) {
            const std::int16_t want = heard ? expected_stream[2 * static_cast<std::size_t>(ms_x48) + ch] : 0;
            ASSERT_EQ(got[2 * j + ch], want) << "track frame " << j << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundTrackCases,
                         ::testing::Values(TrackCase{"BeginsBeforeTheSong", 500, 200, 100'000},
                                           TrackCase{"BeginsWithTheSong", 300, 300, 100'000},
                                           TrackCase{"BeginsLater", 100, 1'337, 100'000},
                                           TrackCase{"TheProgramEndsInside", 0, 250, 1'100}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
