// Recordings read back: the lossless master against the screenshots of the
// same run, text stretches through the font, the fade sampled at every
// refresh, the PNG sequence, the sharing forms, and the failures.
#include <gtest/gtest.h>

#include <sstream>
#include <pty.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "host/record/recorder.h"
#include "intro/assets/assets.h"
#include "tests/host/record/media.h"
#include "tests/support/child_groups.h"

namespace {

const std::string VELKORIN = VELKORIN_PATH;
constexpr int WIDTH = 640, HEIGHT = 400;
constexpr long HOLD = static_cast<long>(END_SCREEN_HOLD_REFRESHES);
constexpr std::uint32_t YELLOW = 0xFFFF55;  // DAC 3Eh, attribute 0Eh
constexpr std::uint32_t GREY = 0xAAAAAA;    // DAC 07h, attribute 07h

// On the timing-only song unless a test chooses music: the frames then do not
// depend on the project's module.
ProgramResult velkorin(std::vector<std::string> args, const std::string& cwd = "") {
    args.insert(args.begin(), {VELKORIN, "--order-ms", "4800"});
    return run_program(args, "", cwd);
}

bool need_ffmpeg() { return have_program("/usr/bin/ffmpeg") && have_program("/usr/bin/ffprobe"); }

// Frames at 70 fps from t = 0 up to the refresh at which Escape at esc_ms is
// seen, then the end-screen hold.
long expected_frames(long esc_ms) { return esc_ms * 70 / 1000 + 1 + HOLD; }

// With --start-order the recording begins where the unseen run ends: at the
// player's start, a few refreshes into the machine's time, never later than 100 ms.
::testing::AssertionResult seek_recording_length(long frames, long esc_ms) {
    const long most = expected_frames(esc_ms), least = most - 7;
    if (frames >= least && frames <= most) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << frames << " frames, expected " << least << " to " << most;
}

// Checks one text cell of a 640 × 400 frame: blank cells are all black,
// others hold the colour and nothing but it and black.
::testing::AssertionResult cell_shows(const RgbImage& frame, int row, int column, bool blank, std::uint32_t colour) {
    int lit = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
        for (int x = column * 8; x < column * 8 + 8; ++x) {
            const std::uint32_t c = frame.colour(x, y);
            if (c == 0) continue;
            if (blank || c != colour)
                return ::testing::AssertionFailure() << "cell " << row << "," << column << " has " << std::hex << c;
            ++lit;
        }
    }
    if (!blank && lit == 0) return ::testing::AssertionFailure() << "cell " << row << "," << column << " is dark";
    return ::testing::AssertionSuccess();
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!need_ffmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
        dir = make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(Recording, TheMasterIs640x400At70FpsAndEqualsTheScreenshotsDoubled) {
    std::string times;
    for (int t = 100; t <= 1500; t += 100) {
        if (!times.empty()) times += ',';
        times += std::to_string(t);
    }
    const ProgramResult r = velkorin({"--record", dir + "/x.mkv", "--keys", "3000:esc",
                                      "--screenshot", times, "--screenshot-dir", dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const VideoInfo info = probe_video(dir + "/x.mkv");
    EXPECT_EQ(info.codec, "ffv1");
    EXPECT_EQ(info.width, WIDTH);
    EXPECT_EQ(info.height, HEIGHT);
    EXPECT_EQ(info.frame_rate, "70/1");
    EXPECT_EQ(info.frames, expected_frames(3000));
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT);
    ASSERT_EQ(static_cast<long>(frames.size()), info.frames);

    // Every 100 ms is exactly 7 refreshes, so each screenshot has its frame.
    int graphics = 0, text = 0;
    for (int t = 100; t <= 1500; t += 100) {
        const std::size_t index = static_cast<std::size_t>(t) * 7 / 100;
        const std::string stem = dir + "/frame-" + std::to_string(t);
        const RgbImage shot = read_png(stem + ".png");
        if (shot.width != 0) {
            ASSERT_EQ(shot.width, 320);
            EXPECT_TRUE(frames[index] == doubled(shot)) << "graphics frame " << index << " at " << t << " ms";
            ++graphics;
            continue;
        }
        // Text mode: the banner in yellow through the font, blank cells black.
        const std::string screen = read_whole_file(stem + ".txt");
        ASSERT_FALSE(screen.empty()) << t;
        ++text;
        // Rows 0–2: banner, empty line, progress line (the cursor waits below them).
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 80; ++column) {
                const char c = screen[static_cast<std::size_t>(row * 81 + column)];
                EXPECT_TRUE(cell_shows(frames[index], row, column, c == ' ', YELLOW)) << t << " ms";
            }
        }
    }
    EXPECT_GT(graphics, 0);
    EXPECT_GT(text, 0);

    // Encoded in pieces of a second by runs of their own, the same frames at the same times.
    const ProgramResult pieces = velkorin({"--record", dir + "/y.mkv", "--keys", "3000:esc", "--record-piece", "1"});
    ASSERT_EQ(pieces.exit_code, 0) << pieces.err;
    EXPECT_EQ(pieces.out, r.out);
    EXPECT_TRUE(pieces.err.find("recorded " + std::to_string(info.frames) + " frames") != std::string::npos)
        << pieces.err;
    EXPECT_EQ(probe_video(dir + "/y.mkv").frames, info.frames);
    EXPECT_TRUE(decode_video(dir + "/y.mkv", WIDTH, HEIGHT) == frames);
    EXPECT_EQ(frame_times(dir + "/y.mkv"), frame_times(dir + "/x.mkv"));
    // Nothing is left beside the file but the screenshots.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "x.mkv" || name == "y.mkv" || name.rfind("frame-", 0) == 0) << name;
    }
}

TEST_F(Recording, TheCursorBlinksEightRefreshesOnAndEightOff) {
    const ProgramResult r = velkorin({"--record", dir + "/x.mkv", "--keys", "1000:esc"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT);
    ASSERT_GT(frames.size(), 32u);
    // Refreshes 4–31 lie in the banner's stretch; the cursor waits at row 3, column 0.
    for (std::size_t k = 4; k < 32; ++k) {
        const bool on = (k / 8) % 2 == 0;
        for (int line = 0; line < 16; ++line) {
            const bool cursor_line = line == 13 || line == 14;
            const std::uint32_t expected = on && cursor_line ? YELLOW : 0;
            EXPECT_EQ(frames[k].colour(3, 3 * 16 + line), expected) << "refresh " << k << " line " << line;
        }
    }
}

TEST_F(Recording, TheEndScreenIsHeldAfterTheShow) {
    const ProgramResult r = velkorin({"--start-order", "37", "--record", dir + "/x.mkv", "--keys", "1000:esc"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT);
    ASSERT_TRUE(seek_recording_length(static_cast<long>(frames.size()), 1000));
    for (std::size_t k = frames.size() - HOLD; k < frames.size(); k += 35) {
        for (int row = 0; row < END_SCREEN_LINES; ++row) {
            for (int column = 0; column < END_SCREEN_WIDTH; ++column) {
                const char c = end_screen_text[row * (END_SCREEN_WIDTH + 2) + column];
                EXPECT_TRUE(cell_shows(frames[k], row, column, c == ' ', GREY)) << "frame " << k;
            }
        }
    }
}

TEST_F(Recording, TheClosingFadeHasAFrameForEveryRefresh) {
    // The fade is one blocking loop of retrace waits that never reaches the
    // main loop: 64 steps of two refreshes each.
    const ProgramResult r = velkorin({"--start-order", "37", "--record", dir + "/x.mkv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT);
    ASSERT_GT(frames.size(), static_cast<std::size_t>(HOLD));
    std::vector<long> brightness;
    for (std::size_t k = 0; k + HOLD < frames.size(); ++k) {
        long sum = 0;
        for (std::size_t i = 0; i < frames[k].rgb.size(); i += 7) sum += frames[k].rgb[i];
        brightness.push_back(sum);
    }
    // The fade: the last run of frames, before text mode, that never brightens.
    std::size_t end = brightness.size();
    while (end > 0 && brightness[end - 1] == 0) --end;
    std::size_t start = end - 1;
    while (start > 0 && brightness[start - 1] >= brightness[start]) --start;
    std::vector<long> levels(brightness.begin() + static_cast<std::ptrdiff_t>(start),
                             brightness.begin() + static_cast<std::ptrdiff_t>(end));
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    EXPECT_GE(end - start, 120u);
    EXPECT_GE(levels.size(), 50u);
}

TEST_F(Recording, APngSequenceHoldsTheSameFramesAsTheMaster) {
    const std::vector<std::string> show = {"--start-order", "37", "--keys", "1000:esc"};
    std::vector<std::string> to_video = show, to_pngs = show;
    to_video.insert(to_video.end(), {"--record", dir + "/x.mkv"});
    to_pngs.insert(to_pngs.end(), {"--record-dir", dir + "/frames"});
    ASSERT_EQ(velkorin(to_video).exit_code, 0);
    const ProgramResult r = velkorin(to_pngs);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT);
    ASSERT_TRUE(seek_recording_length(static_cast<long>(frames.size()), 1000));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/frames")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, frames.size());
    for (std::size_t k : {std::size_t{0}, std::size_t{40}, std::size_t{70}, frames.size() - 1}) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/%06zu.png", k);
        const RgbImage png = read_png(dir + name);
        ASSERT_EQ(png.width, WIDTH) << name;
        EXPECT_TRUE(png == frames[k]) << name;
    }
}

// The green against the red of the lit pixels where the report stands (text
// rows 0–12, columns 0–38), or -1 when the frame shows no report there: none
// lit, or some blue (the show's pictures).
double report_green_share(const RgbImage& frame) {
    double red = 0, green = 0;
    for (int y = 0; y < 13 * 16; ++y) {
        for (int x = 0; x < 39 * 8; ++x) {
            const std::uint8_t* p = frame.at(x, y);
            if (p[2] != 0) return -1;
            red += p[0];
            green += p[1];
        }
    }
    return red == 0 ? -1 : green / red;
}

TEST_F(Recording, AReportIsRecordedPulsingAndTheShowComesBack) {
    const ProgramResult r = velkorin({"--start-order", "36", "--fault", "5@1000", "--keys", "2500:c,3500:esc",
                                      "--record-dir", dir + "/frames"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto frame = [this](long k) {
        char name[40];
        std::snprintf(name, sizeof name, "/frames/%06ld.png", k);
        return read_png(dir + name);
    };
    // The first frame of the report, a refresh or so after the event.
    long first = -1;
    for (long k = 60; k < 90 && first < 0; ++k) {
        if (report_green_share(frame(k)) >= 0) first = k;
    }
    ASSERT_GE(first, 0) << "no frame shows the report";
    // Green rises two steps a refresh: yellow after 32 refreshes, red again after 64.
    EXPECT_LT(report_green_share(frame(first + 1)), 0.1);
    EXPECT_GT(report_green_share(frame(first + 32)), 0.9);
    EXPECT_LT(report_green_share(frame(first + 64)), 0.1);
    // After the C at 2.5 s the show's picture is back: the white line above the view.
    const RgbImage after = frame(2600 * 70 / 1000);
    EXPECT_EQ(after.colour(320, 31), 0xFFFFFFu);
}

struct SharingForm {
    const char* ending;
    const char* codec;
    int width, height;
    int fps;
    const char* frame_rate;
    double mean_difference;  // per component against the master: 0 for a lossless form
    friend std::ostream& operator<<(std::ostream& out, const SharingForm& f) { return out << f.ending; }
};

class SharingForms : public Recording, public ::testing::WithParamInterface<SharingForm> {};

// The master's frame sampled where the nearest-neighbour upscale put it.
double mean_difference(const RgbImage& big, const RgbImage& master) {
    double total = 0;
    long count = 0;
    for (int y = 0; y < master.height; y += 3) {
        for (int x = 0; x < master.width; x += 3) {
            const int bx = (2 * x + 1) * big.width / (2 * master.width);
            const int by = (2 * y + 1) * big.height / (2 * master.height);
            for (int c = 0; c < 3; ++c) total += std::abs(big.at(bx, by)[c] - master.at(x, y)[c]);
            count += 3;
        }
    }
    return total / static_cast<double>(count);
}

TEST_P(SharingForms, HaveTheirSizeRateAndPicture) {
    const SharingForm form = GetParam();
    const std::vector<std::string> show = {"--start-order", "37", "--keys", "1000:esc"};
    std::vector<std::string> master = show, shared = show;
    master.insert(master.end(), {"--record", dir + "/x.mkv"});
    shared.insert(shared.end(), {"--record", dir + "/x" + form.ending});
    ASSERT_EQ(velkorin(master).exit_code, 0);
    const ProgramResult r = velkorin(shared);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const VideoInfo info = probe_video(dir + "/x" + form.ending);
    EXPECT_EQ(info.codec, form.codec);
    EXPECT_EQ(info.width, form.width);
    EXPECT_EQ(info.height, form.height);
    if (std::string(form.ending) == ".mp4") {
        EXPECT_EQ(info.pix_fmt, "yuv420p");
        EXPECT_EQ(info.frame_rate, form.frame_rate);
    }
    const long master_frames = probe_video(dir + "/x.mkv").frames;
    ASSERT_TRUE(seek_recording_length(master_frames, 1000));
    // The summary gives the file's own frames and rate.
    const std::string summary = std::string("recorded ") + std::to_string(info.frames) + " frames";
    EXPECT_NE(r.err.find(summary), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("at ") + std::to_string(form.fps) + " fps"), std::string::npos) << r.err;
    const long expected = master_frames * form.fps / 70;
    EXPECT_LE(std::abs(info.frames - expected), 2) << info.frames << " frames, about " << expected << " expected";
    // The last frame is the held end screen: one of the master's last refreshes
    // (which one depends on where the rate conversion falls; the cursor blinks).
    const std::vector<RgbImage> big = decode_video(dir + "/x" + form.ending, form.width, form.height, info.frames - 1);
    const std::vector<RgbImage> frames = decode_video(dir + "/x.mkv", WIDTH, HEIGHT, master_frames - 3);
    ASSERT_EQ(big.size(), 1u);
    ASSERT_EQ(frames.size(), 3u);
    double closest = 1e9;
    for (const RgbImage& frame : frames) closest = std::min(closest, mean_difference(big.back(), frame));
    EXPECT_LE(closest, form.mean_difference);
}

INSTANTIATE_TEST_SUITE_P(Forms, SharingForms,
                         ::testing::Values(SharingForm{".mp4", "h264", 1600, 1200, 60, "60/1", 1.0},
                                           SharingForm{".gif", "gif", 640, 400, 50, "50/1", 0.0}),
                         [](const auto& test) { return std::string(test.param.ending + 1); });

TEST(RecordingFailures, WithoutFfmpegItStopsAtOnceNamingRecordDir) {
    const std::string dir = make_temp_dir();
    const ProgramResult r = run_program({"/usr/bin/env", "PATH=/nonexistent", VELKORIN, "--record", dir + "/x.mkv"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.empty()) << "the show ran: " << r.out;
    EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--record-dir"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.mkv"));
    std::filesystem::remove_all(dir);
}

TEST(RecordingFailures, BadRecordOptionsEndWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--record", "show.avi"},
        {"--record", "x.mkv", "--record-dir", "frames"},
        {"--record", ".mkv"},
    };
    for (const auto& args : cases) {
        const ProgramResult r = velkorin(args);
        EXPECT_EQ(r.exit_code, 2) << args[1];
        EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(Recording, OneSummaryLineWithoutATerminalAndABarWithOne) {
    const ProgramResult plain = velkorin({"--start-order", "37", "--keys", "1000:esc", "--record", dir + "/a.mkv"});
    ASSERT_EQ(plain.exit_code, 0);
    // What it records and how long the file is, at once; a line every few
    // seconds (as many as the machine's speed makes); the summary.
    std::istringstream said(plain.err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u) << plain.err;
    EXPECT_EQ(lines.front(), "velkorin: recording 0:09.4 of the show to " + dir + "/a.mkv");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with("velkorin: recording: ")) << lines[i];
    EXPECT_TRUE(lines.back().starts_with("velkorin: recorded ")) << plain.err;
    const long plain_frames = probe_video(dir + "/a.mkv").frames;
    EXPECT_TRUE(seek_recording_length(plain_frames, 1000));
    EXPECT_NE(plain.err.find("recorded " + std::to_string(plain_frames) + " frames"), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find("recording ["), std::string::npos);

    // On a terminal: the bar, then the same summary.
    int master = -1;
    pid_t pid = -1;
    {
        // A session of its own, so it leads its group already.
        const child_groups::Starting starting;
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            starting.in_child();
            const std::string out = dir + "/b.mkv";
            execl(VELKORIN.c_str(), VELKORIN.c_str(), "--order-ms", "4800", "--start-order", "37", "--keys",
                  "1000:esc", "--record", out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        child_groups::add(pid);  // not setpgid: it would keep the child from its setsid
    }
    ASSERT_GE(pid, 0);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    child_groups::forget(pid);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(seen.find("recording ["), std::string::npos) << seen;
    // The bar keeps its line: after each drawing comes the next one or its
    // clearing, never the intro's text glued on; its total is the file's
    // whole length, the end screen's hold included.
    const std::string bar_end = "x \033[K";
    for (std::size_t at = seen.find(bar_end); at != std::string::npos; at = seen.find(bar_end, at + 1)) {
        const std::size_t next = at + bar_end.size();
        EXPECT_TRUE(next == seen.size() || seen[next] == '\r') << seen.substr(at, 80);
    }
    EXPECT_NE(seen.find("of 0:09.4"), std::string::npos) << seen;
    const long frames = probe_video(dir + "/b.mkv").frames;
    EXPECT_TRUE(seek_recording_length(frames, 1000));
    EXPECT_NE(seen.find("recorded " + std::to_string(frames) + " frames"), std::string::npos) << seen;
}

}  // namespace
