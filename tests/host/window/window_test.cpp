// The real window under Xvfb, seen through screen grabs: the picture at 4:3
// (or square pixels) between black bars, with the show's letterbox and
// border lines; the end screen held until a key; keys typed into the window;
// the close request; Ctrl+F5; full screen toggled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "intro/assets/assets.h"
#include "platform/cp437.h"
#include "tests/host/window/xvfb.h"

namespace {

using namespace std::chrono_literals;

// How long a wait may take before it counts as a hang: far beyond what the
// sanitizer build needs on two busy cores, so that no verdict depends on the
// machine's speed.
constexpr auto HANG = 60s;

const std::string VELKORIN = VELKORIN_PATH;
const std::string BANNER = "Orrowind intro by Quorvane version 1.31b, Final GUS/SB Version.\n\n";
const std::string PROGRESS = " - Initialising Vector engine\n";
constexpr int SCREEN_W = 1280, SCREEN_H = 720;

std::string end_screen_utf8() {
    std::string text;
    for (const char* p = end_screen_text; *p != '$'; ++p) {
        if (*p == '\n') text += '\n';
        else if (*p != '\r') text += pc::cp437_to_utf8(static_cast<std::uint8_t>(*p));
    }
    return text;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Where the picture lies on the screen.
struct Picture {
    int x0, width, height;
    int y0 = 0;
    // The screen position of the centre of mode 13h pixel (c, r), or of
    // text-mode pixel (c, r) of 640 × 400.
    int x(int c, int across) const { return x0 + (2 * c + 1) * width / (2 * across); }
    int y(int r, int down) const { return y0 + (2 * r + 1) * height / (2 * down); }
};

// The 4:3 picture fitted into a window, centred between bars.
Picture fitted(const xvfb::Server::Rect& r) {
    if (r.width * 3 > r.height * 4) {
        const int width = r.height * 4 / 3;
        return {r.x + (r.width - width) / 2, width, r.height, r.y};
    }
    const int height = r.width * 3 / 4;
    return {r.x, r.width, height, r.y + (r.height - height) / 2};
}

// Whether the grab shows the view's two border lines (rows 15 and 184, DAC
// entry 255, white from order 30 on) where the picture lies.
bool border_lines_shown(const RgbImage& grab, const Picture& p) {
    if (grab.width == 0) return false;
    for (int r : {15, 184}) {
        for (int c = 0; c < 320; c += 8) {
            if (!near(grab.colour(p.x(c, 320), p.y(r, 200)), 0xFFFFFF)) return false;
        }
    }
    return true;
}

std::vector<RgbImage> recorded_frames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    std::vector<RgbImage> frames;
    for (const std::string& name : names) frames.push_back(read_png(name));
    return frames;
}

// Share of the 320 × 200 pixel centres at which the grab shows the
// (doubled) recorded frame's colour.
double graphics_match(const RgbImage& grab, const Picture& p, const RgbImage& frame) {
    int same = 0;
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < 320; ++c) same += near(grab.colour(p.x(c, 320), p.y(r, 200)), frame.colour(2 * c, 2 * r));
    }
    return same / 64000.0;
}

// The best match of a grab with any recorded frame.
double best_graphics_match(const RgbImage& grab, const Picture& p, const std::vector<RgbImage>& frames) {
    double best = 0;
    for (const RgbImage& frame : frames) best = std::max(best, graphics_match(grab, p, frame));
    return best;
}

class WindowOnXvfb : public ::testing::Test {
protected:
    virtual bool with_window_manager() const { return true; }
    void SetUp() override {
        if (!xvfb::installed()) GTEST_SKIP() << "Xvfb, ffmpeg or xdotool is not installed";
        server = std::make_unique<xvfb::Server>(SCREEN_W, SCREEN_H, with_window_manager());
        if (server->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        dir = make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::unique_ptr<xvfb::Child> start(std::vector<std::string> args) {
        args.insert(args.begin(), {VELKORIN, "--order-ms", "4800"});
        return std::make_unique<xvfb::Child>(args, server->env(), dir);
    }
    // The finale, on the timing-only song (no module to look for).
    std::unique_ptr<xvfb::Child> start_finale(std::vector<std::string> args) {
        args.insert(args.begin(), {"--display", "window", "--order-ms", "4800", "--start-order", "37"});
        return start(args);
    }
    // Waits until one of the program's output streams holds text.
    static bool wait_for_text(xvfb::Child& child, std::string (xvfb::Child::*stream)() const, const std::string& text,
                              std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while ((child.*stream)().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !child.running()) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    static bool wait_for_output(xvfb::Child& child, const std::string& text, std::chrono::milliseconds timeout) {
        return wait_for_text(child, &xvfb::Child::out, text, timeout);
    }
    // The program's window once it is up and has the keyboard, or 0.
    Window focused_window() {
        const Window window = server->find_window("Orrowind", HANG);
        return window && server->wait_for_focus(window, HANG) ? window : 0;
    }
    // Escape held until the end screen is out: the main loop sees it only if
    // it is still down after a whole frame step, however long that takes.
    bool escape_until_end_screen(xvfb::Child& child) {
        if (!server->key_down("Escape")) return false;
        const bool ended = wait_for_output(child, end_screen_utf8(), HANG);
        server->key_up("Escape");
        return ended;
    }
    // A grab once the window shows the picture where it should be: the show
    // is on, past its unseen run, and drawn at the window's present size.
    std::optional<RgbImage> grab_when_drawn(const Picture& picture) {
        const auto end = std::chrono::steady_clock::now() + HANG;
        while (std::chrono::steady_clock::now() < end) {
            RgbImage grab = server->grab();
            if (border_lines_shown(grab, picture)) return grab;
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }
    bool show_drawn(Window window) { return grab_when_drawn(fitted(server->window_rect(window))).has_value(); }
    // The window manager's answer (or the X server's), given time on a loaded machine.
    bool size_becomes(Window window, int w, int h) {
        const auto end = std::chrono::steady_clock::now() + HANG;
        while (std::chrono::steady_clock::now() < end) {
            const xvfb::Server::Size s = server->window_size(window);
            if (s.width == w && s.height == h) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Waits until a recording into folder holds frame n (the show's first
    // second at 70).
    static bool frame_recorded(const std::string& folder, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "/%06d.png", n);
        const auto until = std::chrono::steady_clock::now() + HANG;
        while (!std::filesystem::exists(folder + name)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    bool pointer_becomes_hidden() {
        const auto end = std::chrono::steady_clock::now() + HANG;
        while (std::chrono::steady_clock::now() < end) {
            if (server->pointer_hidden() == true) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Moves the pointer to and fro about (x, y) until it shows: each move
    // starts its two seconds again, so a slow program cannot hide it before
    // it is seen.
    bool pointer_shown_by_moving(int x, int y) {
        const auto end = std::chrono::steady_clock::now() + HANG;
        for (int step = 0; std::chrono::steady_clock::now() < end; ++step) {
            if (!server->move_pointer(x + step % 2, y)) return false;
            if (server->pointer_hidden() == false) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::unique_ptr<xvfb::Server> server;
    std::string dir;
};

struct AspectCase {
    const char* aspect;
    int picture_width;  // on a 1280 × 720 screen, full height
    friend std::ostream& operator<<(std::ostream& out, const AspectCase& c) { return out << "--aspect " << c.aspect; }
};

class PictureShape : public WindowOnXvfb, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(PictureShape, TheShowFillsItsShapeBetweenBlackBars) {
    const AspectCase shape = GetParam();
    const Picture picture{(SCREEN_W - shape.picture_width) / 2, shape.picture_width, SCREEN_H};
    // Recorded alongside, so the grab can be matched with the frame it shows.
    // Order 30 loads a palette of the show at once, so entry 255 is white.
    auto velkorin = start({"--display", "window", "--fullscreen", "--aspect", shape.aspect, "--start-order", "30",
                           "--record-dir", dir + "/frames"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    // The show is presented once its unseen run has reached order 30 (slow
    // under the sanitizers): a second of it recorded, then the grab.
    ASSERT_TRUE(frame_recorded(dir + "/frames", 70)) << velkorin->err();
    const std::optional<RgbImage> drawn = grab_when_drawn(picture);
    ASSERT_TRUE(drawn) << "the picture never filled its place";
    const RgbImage& grab = *drawn;
    ASSERT_EQ(grab.width, SCREEN_W);
    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    server->type("space");
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();

    const std::vector<RgbImage> frames = recorded_frames(dir + "/frames");
    ASSERT_FALSE(frames.empty());
    std::size_t best = 0;
    double best_match = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const double m = graphics_match(grab, picture, frames[k]);
        if (m > best_match) best_match = m, best = k;
    }
    ASSERT_GT(best_match, 0.995) << "no recorded frame matches the window";
    const RgbImage& frame = frames[best];

    // Black bars beside the picture, across the whole screen height.
    for (int y = 0; y < SCREEN_H; y += 3) {
        for (int x = 0; x < picture.x0 - 1; x += 2) ASSERT_EQ(grab.colour(x, y), 0u) << x << "," << y;
        for (int x = picture.x0 + picture.width + 1; x < SCREEN_W; x += 2) ASSERT_EQ(grab.colour(x, y), 0u) << x << "," << y;
    }
    // The letterbox in DAC entry 0 above and below, the two border lines in entry 255.
    const std::uint32_t bar = palette_colour(frame, 0), line = palette_colour(frame, 255);
    for (int c = 0; c < 320; ++c) {
        for (int r : {0, 7, 14, 185, 192, 199}) EXPECT_TRUE(near(grab.colour(picture.x(c, 320), picture.y(r, 200)), bar)) << c << "," << r;
        for (int r : {15, 184}) EXPECT_TRUE(near(grab.colour(picture.x(c, 320), picture.y(r, 200)), line)) << c << "," << r;
    }
    // Both lines reach the picture's edges and no further.
    for (int r : {15, 184}) {
        const int y = picture.y(r, 200);
        EXPECT_TRUE(near(grab.colour(picture.x0 + 1, y), line));
        EXPECT_TRUE(near(grab.colour(picture.x0 + picture.width - 2, y), line));
        EXPECT_EQ(grab.colour(picture.x0 - 2, y), 0u);
        EXPECT_EQ(grab.colour(picture.x0 + picture.width + 1, y), 0u);
    }
    EXPECT_EQ(line, 0xFFFFFFu) << "the border lines are not white";
}

INSTANTIATE_TEST_SUITE_P(Aspects, PictureShape,
                         ::testing::Values(AspectCase{"4:3", 960}, AspectCase{"square", 1152}),
                         [](const auto& test) { return std::string(test.param.picture_width == 960 ? "monitor" : "square"); });

TEST_F(WindowOnXvfb, TheEndScreenIsHeldUntilAKey) {
    auto velkorin = start({"--display", "window", "--fullscreen", "--start-order", "37", "--record-dir", dir + "/frames"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    // Escape once the show is on: its first frame is recorded.
    ASSERT_TRUE(frame_recorded(dir + "/frames", 1)) << velkorin->err();
    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    // The window holds the end screen once the recording's own hold is written.
    ASSERT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "velkorin: recorded", HANG)) << velkorin->err();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(velkorin->running()) << "the window did not keep the end screen";
    const std::vector<RgbImage> frames = recorded_frames(dir + "/frames");
    ASSERT_FALSE(frames.empty());
    const RgbImage& last = frames.back();
    // Cell by cell: the same cells are lit in the window as in the recorded
    // end screen, once the window has drawn it.
    const Picture picture{160, 960, SCREEN_H};
    const auto differing_cells = [&](const RgbImage& grab) {
        int differing = 0;
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                bool lit_frame = false, lit_grab = false;
                for (int y = row * 16 + 1; y < row * 16 + 15; ++y) {
                    for (int x = column * 8 + 1; x < column * 8 + 7; ++x) {
                        lit_frame |= last.colour(x, y) != 0;
                        lit_grab |= grab.width > 0 && (grab.colour(picture.x(x, 640), picture.y(y, 400)) & 0xFFFFFF) > 0x303030;
                    }
                }
                differing += lit_frame != lit_grab;
            }
        }
        return differing;
    };
    int differing = 80 * 25;
    for (const auto end = std::chrono::steady_clock::now() + HANG;
         differing > 1 && std::chrono::steady_clock::now() < end;) {
        differing = differing_cells(server->grab());
    }
    EXPECT_LE(differing, 1) << "cells that differ (the cursor's may blink)";
    server->type("space");
    EXPECT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
}

// Held for a person, the title says so and how to leave; nobody there, the
// hold ends by itself 30 s after the last input.
TEST_F(WindowOnXvfb, TheHeldEndScreenSaysSoAndEndsWhenNobodyIsThere) {
    auto velkorin = start_finale({});
    ASSERT_TRUE(wait_for_output(*velkorin, end_screen_utf8(), 60s)) << velkorin->err();
    const auto held = std::chrono::steady_clock::now();
    EXPECT_NE(server->find_window("Orrowind - the end screen is held: press a key or close the window "
                                  "(ends by itself after 30 s)",
                                  20s),
              0u);
    ASSERT_EQ(velkorin->wait_for_exit(120s), std::optional<int>(0)) << velkorin->err();
    EXPECT_GE(std::chrono::steady_clock::now() - held, 29s);
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
    EXPECT_EQ(velkorin->err(), "");
}

TEST_F(WindowOnXvfb, EscapeTypedIntoTheWindowEndsTheShow) {
    auto velkorin = start({"--display", "window", "--order-ms", "4800", "--start-order", "30"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    ASSERT_TRUE(show_drawn(window)) << velkorin->err();
    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(velkorin->running());
    server->type("Return");
    EXPECT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
}

// A tap's press and release reach the window inside one refresh; the main
// loop still sees the press, and the show ends.
TEST_F(WindowOnXvfb, AQuickTapOfEscapeEndsTheShow) {
    // Long orders: the show would take 140 s to end by itself.
    auto velkorin = start({"--display", "window", "--order-ms", "20000", "--start-order", "30"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    ASSERT_TRUE(show_drawn(window)) << velkorin->err();
    ASSERT_TRUE(server->tap("Escape"));
    EXPECT_TRUE(wait_for_output(*velkorin, end_screen_utf8(), HANG)) << "the tap was lost";
    server->type("Return");
    EXPECT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
}

struct CloseCase {
    const char* name;
    bool end_screen;  // brought up with Escape before the close
    friend std::ostream& operator<<(std::ostream& out, const CloseCase& c) { return out << c.name; }
};

class CloseRequest : public WindowOnXvfb, public ::testing::WithParamInterface<CloseCase> {};

// "At once": without a key or the show's end. The limit catches a program
// that ignores the request, and stays below the time in which the show from
// order 30 would end by itself.
TEST_P(CloseRequest, EndsTheProgramAtOnceWithCodeZero) {
    const CloseCase c = GetParam();
    auto velkorin = start({"--display", "window", "--order-ms", "4800", "--start-order", "30"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    if (c.end_screen) {
        ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    } else {
        ASSERT_TRUE(show_drawn(window)) << velkorin->err();
    }
    ASSERT_TRUE(velkorin->running());
    ASSERT_TRUE(server->request_close(window));
    EXPECT_EQ(velkorin->wait_for_exit(20s), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + (c.end_screen ? end_screen_utf8() : ""));
    EXPECT_EQ(velkorin->err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    When, CloseRequest,
    ::testing::Values(CloseCase{"DuringTheShow", false}, CloseCase{"DuringTheEndScreen", true}),
    [](const auto& test) { return std::string(test.param.name); });

struct ScriptCase {
    const char* name;
    const char* keys;
    bool held_after_end_screen;  // still running once the end screen is out
    friend std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }
};

class ScriptedRun : public WindowOnXvfb, public ::testing::WithParamInterface<ScriptCase> {};

// Order 37 is the finale: the show ends by itself about seven seconds in. A
// screenshot timed inside the hold shows that scheduled events still come.
TEST_P(ScriptedRun, EndsByItselfOnceItsLastKeyIsDone) {
    const ScriptCase c = GetParam();
    const auto start = std::chrono::steady_clock::now();
    auto velkorin = start_finale({"--keys", c.keys, "--screenshot", "11000"});
    ASSERT_TRUE(wait_for_output(*velkorin, end_screen_utf8(), HANG)) << velkorin->err();
    if (c.held_after_end_screen) {
        EXPECT_TRUE(velkorin->running()) << "ended before its last key";
    }
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_GE(std::chrono::steady_clock::now() - start, c.held_after_end_screen ? 12s : 2s);
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
    const bool shot = std::filesystem::exists(dir + "/frame-11000.txt");
    // A shot the run ended before is named as not taken.
    if (shot) {
        EXPECT_EQ(velkorin->err(), "");
    } else {
        EXPECT_NE(velkorin->err().find("no screenshot at 11000 ms"), std::string::npos) << velkorin->err();
    }
    EXPECT_EQ(shot, c.held_after_end_screen);
    if (shot) {
        EXPECT_NE(read_whole_file(dir + "/frame-11000.txt").find("Quorvane"), std::string::npos)
            << "the screenshot in the hold is not the end screen";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScriptedRun,
    ::testing::Values(ScriptCase{"AllDuringTheShow", "1000:x", false},
                      ScriptCase{"EscapeDuringTheShow", "2000:esc", false},
                      ScriptCase{"EscapeAfterTheEnd", "12000:esc", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowOnXvfb, ThePointerHidesOverTheStillPicture) {
    auto velkorin = start({"--display", "window", "--scale", "2", "--order-ms", "4800", "--start-order", "30"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    const xvfb::Server::Rect r = server->window_rect(window);
    ASSERT_TRUE(server->move_pointer(r.x + r.width / 2, r.y + r.height / 2));
    ASSERT_NE(server->pointer_hidden(), std::nullopt) << "the X server cannot show its cursor";
    EXPECT_TRUE(pointer_becomes_hidden()) << "the pointer stays over the picture";
    EXPECT_TRUE(pointer_shown_by_moving(r.x + r.width / 2 + 20, r.y + r.height / 2 + 10))
        << "moving it does not bring it back";
    EXPECT_TRUE(pointer_becomes_hidden()) << "it does not hide a second time";
    server->request_close(window);
    EXPECT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
}

TEST_F(WindowOnXvfb, CtrlF5SavesAScreenshotInTheScreenshotFolder) {
    auto velkorin =
        start({"--display", "window", "--order-ms", "4800", "--start-order", "30", "--screenshot-dir", "shots"});
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    ASSERT_TRUE(show_drawn(window)) << velkorin->err();
    ASSERT_TRUE(server->type("ctrl+F5"));
    ASSERT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "velkorin: screenshot written", HANG)) << velkorin->err();
    std::string shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/shots")) {
        if (entry.path().extension() == ".png") shot = entry.path().filename();
    }
    ASSERT_FALSE(shot.empty()) << velkorin->err();
    // The title says it too, for two seconds (a hundred times the poll's
    // step), then is the window's own again.
    EXPECT_EQ(server->find_window("Orrowind - screenshot written to shots/" + shot, 2s), window);
    EXPECT_EQ(server->find_window("Orrowind", HANG), window) << "the title does not come back";
    server->request_close(window);
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->err(), "velkorin: screenshot written to shots/" + shot + "\n");
    const RgbImage png = read_png(dir + "/shots/" + shot);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.palette.size(), 768u) << "not an indexed PNG";
    // Standard output carries the intro's texts only.
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS);
}

struct FullScreenCase {
    const char* name;
    bool window_manager;
    bool started_full;  // --fullscreen, or a window of --scale 2 first
    friend std::ostream& operator<<(std::ostream& out, const FullScreenCase& c) { return out << c.name; }
};

class FullScreen : public WindowOnXvfb, public ::testing::WithParamInterface<FullScreenCase> {
protected:
    bool with_window_manager() const override { return GetParam().window_manager; }
};

// Full screen is the window manager's to grant; on a bare X server the
// program sizes the window itself. Either way the picture fills the screen
// at 4:3, and the window comes back as it was.
TEST_P(FullScreen, FillsTheScreenAndGivesTheWindowBack) {
    const FullScreenCase c = GetParam();
    if (c.window_manager && !server->has_window_manager()) GTEST_SKIP() << "no window manager (openbox)";
    std::vector<std::string> args = {"--display", "window", "--scale", "2", "--start-order", "30",
                                     "--record-dir", dir + "/frames"};
    if (c.started_full) args.push_back("--fullscreen");
    auto velkorin = start(args);
    const Window window = focused_window();
    ASSERT_NE(window, 0u) << velkorin->err();
    ASSERT_TRUE(frame_recorded(dir + "/frames", 70)) << velkorin->err();
    // Each state in turn, the next reached with F11 or Alt+Enter.
    const std::vector<bool> full = c.started_full ? std::vector<bool>{true, false} : std::vector<bool>{false, true, false};
    struct Shot {
        RgbImage grab;
        Picture picture;
        bool full;
    };
    std::vector<Shot> shots;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (i > 0) {
            ASSERT_TRUE(server->type(i % 2 ? "F11" : "alt+Return"));
        }
        const int w = full[i] ? SCREEN_W : 640, h = full[i] ? SCREEN_H : 480;
        ASSERT_TRUE(size_becomes(window, w, h)) << "state " << i;
        const xvfb::Server::Rect r = server->window_rect(window);
        const Picture picture = full[i] ? Picture{160, 960, SCREEN_H} : Picture{r.x, 640, 480, r.y};
        std::optional<RgbImage> grab = grab_when_drawn(picture);
        ASSERT_TRUE(grab) << "state " << i << ": the picture is not drawn at the new size";
        shots.push_back({std::move(*grab), picture, full[i]});
    }
    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    server->type("space");
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();

    const std::vector<RgbImage> frames = recorded_frames(dir + "/frames");
    ASSERT_FALSE(frames.empty());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shot& shot = shots[i];
        ASSERT_EQ(shot.grab.width, SCREEN_W);
        EXPECT_GT(best_graphics_match(shot.grab, shot.picture, frames), 0.995) << "state " << i << " (full " << shot.full << ")";
        if (!shot.full) continue;
        // Black bars beside the picture, down the whole screen.
        int lit = 0;
        for (int y = 0; y < SCREEN_H; y += 3) {
            for (int x = 0; x < 158; x += 2) lit += shot.grab.colour(x, y) != 0 || shot.grab.colour(SCREEN_W - 1 - x, y) != 0;
        }
        EXPECT_EQ(lit, 0) << "state " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FullScreen,
    ::testing::Values(FullScreenCase{"ToggledUnderAWindowManager", true, false},
                      FullScreenCase{"StartedUnderAWindowManager", true, true},
                      FullScreenCase{"ToggledOnABareServer", false, false},
                      FullScreenCase{"StartedOnABareServer", false, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// The text of a report is in DAC entry 7; its green against its red says
// where the pulse from red to yellow stands. Nothing when the grab shows no
// report: nothing lit, or the show's blues.
std::optional<double> text_green_share(const RgbImage& grab) {
    double red = 0, green = 0;
    for (int y = 0; y < grab.height; y += 2) {
        for (int x = 0; x < grab.width; x += 2) {
            const std::uint8_t* p = grab.at(x, y);
            if (p[2] > 60) return std::nullopt;
            if (p[0] < 100) continue;
            red += p[0];
            green += p[1];
        }
    }
    if (red == 0) return std::nullopt;
    return green / red;
}

// Raised by --fault rather than the Print key: the window manager keeps
// that key for itself.
TEST_F(WindowOnXvfb, AReportPulsesFromRedToYellowAndACTypedIntoTheWindowGoesOn) {
    auto velkorin = start({"--display", "window", "--fullscreen", "--start-order", "2", "--fault", "5@2500"});
    ASSERT_NE(focused_window(), 0u) << velkorin->err();
    ASSERT_TRUE(wait_for_output(*velkorin, "  or T to terminate : ", HANG)) << velkorin->err();
    // Grabs until a red and then a yellow one are seen (the pulse swings in
    // 64 refreshes, 0.9 s); the machine may be busy, so their spacing is not
    // relied on.
    const auto start_time = std::chrono::steady_clock::now();
    std::vector<std::pair<double, double>> shares;  // seconds on, green share
    bool red = false, yellow_after_red = false;
    while (std::chrono::steady_clock::now() - start_time < HANG && !yellow_after_red) {
        const std::optional<double> share = text_green_share(server->grab());
        if (!share) continue;  // the window has not shown the report yet
        shares.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count(),
                            *share);
        red = red || *share < 0.3;
        yellow_after_red = red && *share > 0.7;
    }
    std::string seen;
    for (const auto& [t, share] : shares) seen += std::to_string(t) + " s: " + std::to_string(share) + "\n";
    EXPECT_TRUE(yellow_after_red) << seen;
    ASSERT_TRUE(server->type("c"));
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(velkorin->running());
    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    server->type("Return");
    EXPECT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    const std::string out = velkorin->out();
    EXPECT_NE(out.find("Quorvane crash protection, code 05*"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - end_screen_utf8().size()), end_screen_utf8());
}

// The seconds of a "m:ss.t" the program says, from where it follows text.
double seconds_after(const std::string& err, const std::string& text) {
    const std::size_t at = err.rfind(text);
    if (at == std::string::npos) return -1;
    unsigned minutes = 0;
    double seconds = 0;
    if (std::sscanf(err.c_str() + at + text.size(), "%u:%lf", &minutes, &seconds) != 2) return -1;
    return minutes * 60 + seconds;
}

// The viewer's keys typed into the window: Space pauses and the picture
// holds; Right moves the show time by 5 s and Page Down to the next scene's
// start, still paused; F1 draws the help over the picture; Escape still ends
// the show. The program says each on standard error (--verbose).
TEST_F(WindowOnXvfb, TheViewersKeysPauseSeekAndEndTheShow) {
    auto velkorin = start({"--display", "window", "--start-order", "5", "--verbose"});
    ASSERT_NE(focused_window(), 0u) << velkorin->err();
    ASSERT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "show time 0:24.0 (formation)", HANG)) << velkorin->err();
    server->type("space");
    ASSERT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "paused at show time", HANG)) << velkorin->err();
    // Held: the picture (its display band with it) stays as it is, once the
    // pointer has hidden.
    std::this_thread::sleep_for(2500ms);
    const RgbImage held = server->grab();
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(server->grab().rgb == held.rgb) << "the picture moved while paused";

    server->type("Right");
    ASSERT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "(formation), paused", HANG)) << velkorin->err();
    const double from = seconds_after(velkorin->err(), "seek from show time ");
    const double to = seconds_after(velkorin->err(), "velkorin: show time ");
    EXPECT_NEAR(to - from, 5.0, 0.05) << velkorin->err();

    server->type("Next");  // Page Down
    EXPECT_TRUE(wait_for_text(*velkorin, &xvfb::Child::err, "show time 1:16.8 (centre-piece), paused", HANG))
        << velkorin->err();
    const RgbImage before_help = server->grab();
    server->type("F1");
    const auto end = std::chrono::steady_clock::now() + HANG;
    while (server->grab().rgb == before_help.rgb && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(server->grab().rgb == before_help.rgb) << "no help over the picture";

    ASSERT_TRUE(escape_until_end_screen(*velkorin)) << velkorin->err();
    server->type("Return");  // the hold of the end screen
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->out(), BANNER + PROGRESS + end_screen_utf8());
}

// In the crash report every key is the report's: Right there is "any other
// key", which ends the program without the end screen, and no seek.
TEST_F(WindowOnXvfb, TheCrashReportKeepsEveryKey) {
    auto velkorin = start({"--display", "window", "--start-order", "5", "--verbose", "--fault", "5@1500"});
    ASSERT_NE(focused_window(), 0u) << velkorin->err();
    ASSERT_TRUE(wait_for_output(*velkorin, "  or T to terminate : ", HANG)) << velkorin->err();
    server->type("Right");
    // The hold of the last screen ends with a key too (else by itself after 30 s).
    std::this_thread::sleep_for(1s);
    server->type("Return");
    ASSERT_EQ(velkorin->wait_for_exit(HANG), std::optional<int>(0)) << velkorin->err();
    EXPECT_EQ(velkorin->err().find("seek from"), std::string::npos) << velkorin->err();
    EXPECT_EQ(velkorin->out().find(end_screen_utf8()), std::string::npos) << "the report's terminate shows no end screen";
}

}  // namespace
