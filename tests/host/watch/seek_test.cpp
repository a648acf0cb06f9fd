// Seeks in the built velkorin, headless in virtual time with scripted keys:
// the frame after each equals the frame an unbroken run has at the same show
// time. Keys fall on heartbeats (multiples of 100 ms), screenshots in the
// middle of a refresh, so that every time names one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/player/module_song.h"
#include "host/watch/chapters.h"
#include "intro/scenes/centre_piece.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

namespace {

const std::string VELKORIN = VELKORIN_PATH;
const std::string MODULE = std::string(VELKORIN_PATH).substr(0, std::string(VELKORIN_PATH).rfind("/host/")) +
                           "/data/morvtune.mod";

ShowPlan module_plan() {
    std::string error;
    const auto song = ModuleSong::load(MODULE, {}, error);
    if (!song) return {};
    return plan_show(*song);
}

std::uint64_t chapter_ms(const ShowPlan& plan, const char* name) {
    for (const Chapter& c : plan.chapters) {
        if (std::string(c.name) == name) return c.start_ms;
    }
    return 0;
}

// The middle of the refresh that t falls in, at 70 frames a second.
std::uint64_t mid_frame(std::uint64_t t_ms) {
    const std::uint64_t k = t_ms * 70 / 1000;
    return (2 * k + 1) * 1000 / 140;
}

// Strings joined by appending (GCC 12 warns of + chains that cannot overlap).
std::string cat(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
}

struct SeekCase {
    const char* name;
    std::string keys;
    std::uint64_t shot_ms;      // run time of the screenshot after the seek
    std::uint64_t expected_ms;  // the unbroken run's time that frame is of
};

// A key at `at` that moves show time by delta: what the run shows at t after
// it the unbroken run shows at t + delta.
SeekCase relative(const char* name, const std::string& key, std::uint64_t at, std::int64_t delta, std::uint64_t after = 50) {
    const std::uint64_t shot = at + after;
    return {name, cat({std::to_string(at), ":", key}), shot, static_cast<std::uint64_t>(static_cast<std::int64_t>(shot) + delta)};
}

// A key at `at` that lands on show time target: the frame of the refresh
// after the one `frame` (at or after the target) lies in comes as long after
// the key.
SeekCase absolute(const char* name, const std::string& key, std::uint64_t at, std::uint64_t target, std::uint64_t frame) {
    const std::uint64_t expected = mid_frame(frame + 1000 / 70);  // a whole refresh on: past the arrival
    return {name, cat({std::to_string(at), ":", key}), at + (expected - target), expected};
}

std::string shot(const std::string& dir, std::uint64_t t) { return cat({dir, "/frame-", std::to_string(t), ".png"}); }

PngFile read_png(const std::string& path) {
    PngFile png;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        decode_png(f, png);
        std::fclose(f);
    }
    return png;
}

class Seeks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plan_ = module_plan();
        ASSERT_GT(plan_.duration_ms, 0u) << "cannot read " << MODULE;
        cases_ = make_cases();
        std::string times;
        for (const SeekCase& c : cases_) times += cat({std::to_string(c.expected_ms), ","});
        times += cat({std::to_string(before_flash()), ",", std::to_string(before_fade())});
        unbroken_ = make_temp_dir();
        const ProgramResult r = run_program({VELKORIN, "--virtual-time", "--display", "none", "--mute", "--screenshot",
                                             times, "--screenshot-dir", unbroken_});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }

    static std::vector<SeekCase> make_cases() {
        const std::uint64_t step = 1000 / 70;
        std::vector<SeekCase> cases = {
            relative("right_5", "Right", 30000, 5000),
            relative("left_5", "Left", 60000, -5000),
            relative("j_10", "j", 50000, -10000),
            relative("l_10", "l", 20000, 10000),
            absolute("home", "Home", 50000, 0, 1000),
            // Paused at a heartbeat: its frame, then two steps forward and one back.
            {"frame_steps_while_paused", "40000:space,40500:period,41000:period", 41400, mid_frame(40000 + 2 * step + 1)},
            {"frame_back_while_paused", "40000:space,40500:period,41000:period,41500:comma", 41600,
             mid_frame(40000 + step + 1)},
            // Slower and faster the frame step changes; the seek lands as ever (the shot just after it).
            relative("right_at_half_speed", "Right", 30000, 5000, 1),
            relative("left_at_double_speed", "Left", 60000, -5000, 1),
        };
        cases[7].keys = cat({"10000:[,", cases[7].keys});
        cases[8].keys = cat({"10000:],", cases[8].keys});
        // Across each scene's first order, forward and back.
        for (std::size_t i = 1; i < plan_.chapters.size(); ++i) {
            const Chapter& c = plan_.chapters[i];
            const std::uint64_t before = c.start_ms / 100 * 100 - 5000;
            cases.push_back(relative(c.name, "l", before, 10000));
            cases.push_back(relative(c.name, "j", before + 10000, -10000));
        }
        // The next and the previous scene's first frame, the finale, a tenth.
        const std::uint64_t centre = chapter_ms(plan_, "centre-piece"), formation = chapter_ms(plan_, "formation");
        const std::uint64_t finale = chapter_ms(plan_, "finale"), tenth = plan_.duration_ms * 3 / 10;
        cases.push_back(absolute("page_down", "PageDown", 30000, centre, centre + 1));
        cases.push_back(absolute("page_up", "PageUp", 100000, formation, formation + 1));
        cases.push_back(absolute("end", "End", 10000, finale, finale + 1));
        cases.push_back(absolute("three_tenths", "3", 10000, tenth, tenth + 20));
        // Into the white flash and the closing fade.
        for (const auto& [name, t] : {std::pair{"into_the_flash", flash_ms()}, std::pair{"into_the_fade", plan_.duration_ms - 1000}}) {
            const std::uint64_t at = t / 100 * 100 - 5000;
            cases.push_back(absolute(name, "Right", at, at + 5000, t));
        }
        return cases;
    }

    // A frame of the white flash, which begins the stage after the tumbling's.
    static std::uint64_t flash_ms() {
        return chapter_ms(plan_, "centre-piece") + static_cast<std::uint64_t>(ripple_stages[3].up_to_ms) + 60;
    }
    // Frames before the flash and the fade, in the same palettes.
    static std::uint64_t before_flash() { return mid_frame(flash_ms() - 2000); }
    static std::uint64_t before_fade() { return mid_frame(plan_.duration_ms - 4000); }

    static ShowPlan plan_;
    static std::vector<SeekCase> cases_;
    static std::string unbroken_;
};

ShowPlan Seeks::plan_;
std::vector<SeekCase> Seeks::cases_;
std::string Seeks::unbroken_;

TEST_F(Seeks, EachLandsOnTheFrameOfAnUnbrokenRun) {
    for (const SeekCase& c : cases_) {
        SCOPED_TRACE(cat({c.name, " ", c.keys}));
        const std::string dir = make_temp_dir();
        std::vector<std::string> args = {VELKORIN, "--virtual-time", "--display", "none", "--mute", "--keys",
                                         cat({c.keys, ",", std::to_string(c.shot_ms + 200), ":esc"}), "--screenshot",
                                         std::to_string(c.shot_ms), "--screenshot-dir", dir};
        const ProgramResult r = run_program(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string seen = read_whole_file(shot(dir, c.shot_ms));
        const std::string expected = read_whole_file(shot(unbroken_, c.expected_ms));
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(seen == expected) << "differs from the unbroken run's frame at " << c.expected_ms << " ms";
    }
}

// The flash and the fade cases land where the palette is brightened or
// darkened: they test what they name.
TEST_F(Seeks, TheFlashAndTheFadeCasesLandInsideThem) {
    const auto brightness = [](std::uint64_t t) {
        const PngFile png = read_png(shot(unbroken_, t));
        long sum = 0;
        for (const png_color& c : png.palette) sum += c.red + c.green + c.blue;
        return sum;
    };
    const auto find = [](const char* name) {
        for (const SeekCase& c : cases_) {
            if (std::string(c.name) == name) return c.expected_ms;
        }
        return std::uint64_t{0};
    };
    const std::uint64_t flash = find("into_the_flash"), fade = find("into_the_fade");
    ASSERT_GT(flash, 0u);
    ASSERT_GT(fade, 0u);
    EXPECT_GT(brightness(flash), brightness(before_flash()) * 3 / 2) << "no white flash at " << flash;
    EXPECT_LT(brightness(fade), brightness(before_fade()) * 3 / 4) << "no fade at " << fade;
}

// A seek past the last frame lands on the end screen: the program ends at
// once, its end screen printed once, long before an unbroken run would.
TEST_F(Seeks, PastTheEndLandsOnTheEndScreen) {
    const std::uint64_t key = (plan_.duration_ms - 3000) / 100 * 100;
    const std::string dir = make_temp_dir();
    const ProgramResult r = run_program({VELKORIN, "--virtual-time", "--display", "none", "--mute", "--keys",
                                         cat({std::to_string(key), ":l"}), "--screenshot", std::to_string(key + 2500),
                                         "--screenshot-dir", dir});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(cat({"no screenshot at ", std::to_string(key + 2500)})), std::string::npos) << r.err;
    const std::string end = "Quorvane";
    std::size_t count = 0;
    for (std::size_t at = r.out.find(end); at != std::string::npos; at = r.out.find(end, at + 1)) ++count;
    const ProgramResult unbroken = run_program({VELKORIN, "--virtual-time", "--display", "none", "--mute"});
    EXPECT_EQ(r.out, unbroken.out) << "the texts of a run with a seek are those of one without";
    EXPECT_GT(count, 0u);
}

}  // namespace
