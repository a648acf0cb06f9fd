// velkorin --display terminal in a real terminal (a tmux pane): the picture
// it leaves in the pane's cells, a new layout after a resize, the end on
// Escape, and the terminal's settings as they were after every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "host/terminal/cell_encoder.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "tests/support/mod_builder.h"
#include "tests/support/png_reader.h"
#include "tests/host/terminal/tmux_pane.h"

namespace {

constexpr const char* UPPER_HALF = "▀";
constexpr std::uint32_t BLACK = 0x000000;

// The centre-piece and what follows, one frame a second of virtual time
// (each stays a second in the pane), with a screenshot of every one over a
// minute: a busy machine has all that time to see one whole.
constexpr int SHOT_SECONDS = 60;

std::vector<std::string> show_command(const std::string& dir, const std::string& display,
                                      const std::vector<std::string>& extra) {
    std::string times;
    for (int s = 1; s <= SHOT_SECONDS; ++s) {
        if (s > 1) times += ',';
        times += std::to_string(s * 1000);
    }
    std::vector<std::string> c = {VELKORIN_PATH, "--display", display, "--virtual-time", "--fps", "1",
                                  "--order-ms", "4800", "--start-order", "18", "--screenshot-dir", dir,
                                  "--screenshot", times};
    c.insert(c.end(), extra.begin(), extra.end());
    return c;
}

// A screenshot as the machine's screen, for the cell encoder.
struct Frame {
    pc::VirtualClock clock{70};
    std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>(clock);
    std::uint32_t letterbox = 0;         // DAC entry 0, widened
    std::array<bool, 200> blank_row{};   // rows all of entry 0: the letterbox
};

std::unique_ptr<Frame> load_frame(const std::string& path) {
    const PngFile png = read_png_file(path);
    if (png.width != 320 || png.height != 200 || !png.indexed) return nullptr;
    auto f = std::make_unique<Frame>();
    pc::Machine& m = *f->machine;
    pc::set_video_mode(m, pc::MODE_GRAPHICS_320X200);
    m.vga.write_dac_index(0);
    for (const png_color& c : png.palette) {
        for (std::uint8_t v : {c.red, c.green, c.blue}) m.vga.write_dac_data(static_cast<std::uint8_t>(v >> 2));
    }
    std::copy(png.pixels.begin(), png.pixels.end(), m.memory.at(pc::GRAPHICS_MEMORY));
    const png_color& zero = png.palette.at(0);
    f->letterbox = std::uint32_t{zero.red} << 16 | std::uint32_t{zero.green} << 8 | zero.blue;
    for (int y = 0; y < 200; ++y) {
        const auto row = png.pixels.begin() + y * 320;
        f->blank_row[static_cast<std::size_t>(y)] = std::all_of(row, row + 320, [](std::uint8_t p) { return p == 0; });
    }
    return f;
}

// Whether the pane shows exactly what the encoder makes of the frame.
bool shows(const tmux::Grid& pane, pc::Machine& frame) {
    CellEncoder encoder(ColourForm::true_colour);
    encoder.set_size(pane.columns, pane.rows);
    std::string ignored;
    encoder.encode(frame, 0, ignored);
    for (int row = 0; row < pane.rows; ++row) {
        for (int column = 0; column < pane.columns; ++column) {
            const TerminalCell& want = encoder.cell(column, row);
            const tmux::Cell& got = pane.at(column, row);
            if (got.glyph != pc::cp437_to_utf8(want.glyph)) return false;
            if (got.background != tmux::Colour{tmux::Colour::rgb, want.background}) return false;
            if (want.glyph != ' ' && got.foreground != tmux::Colour{tmux::Colour::rgb, want.foreground}) return false;
        }
    }
    return true;
}

// Waits until the pane shows one of the run's screenshots, whole; returns it.
const Frame* wait_for_a_frame(const tmux::Pane& pane, const std::string& dir,
                              std::map<std::string, std::unique_ptr<Frame>>& frames) {
    const Frame* seen = nullptr;
    tmux::wait_for([&] {
        for (int t = 1000; t <= SHOT_SECONDS * 1000; t += 1000) {
            const std::string path = dir + "/frame-" + std::to_string(t) + ".png";
            if (!frames[path]) frames[path] = load_frame(path);
        }
        const tmux::Grid grid = pane.capture();
        for (auto& [path, frame] : frames) {
            if (frame && shows(grid, *frame->machine)) {
                seen = frame.get();
                return true;
            }
        }
        return false;
    });
    return seen;
}

// The picture where it should be: half blocks in the 4:3 rectangle, the
// letterbox rows above and below the view in DAC entry 0, black blanks
// around, and the show's many colours in the view.
void expect_layout(const tmux::Grid& pane, CellRect picture, const Frame& frame) {
    std::set<std::uint32_t> colours;
    int letterbox_cells = 0;
    for (int row = 0; row < pane.rows; ++row) {
        for (int column = 0; column < pane.columns; ++column) {
            const tmux::Cell& cell = pane.at(column, row);
            const bool inside = column >= picture.column && column < picture.column + picture.columns &&
                                row >= picture.row && row < picture.row + picture.rows;
            if (!inside) {
                ASSERT_EQ(cell.glyph, " ") << column << "," << row;
                ASSERT_EQ(cell.background.value, BLACK) << column << "," << row;
                continue;
            }
            ASSERT_EQ(cell.glyph, UPPER_HALF) << column << "," << row;
            // The source rows of the cell's two halves.
            const int halves = 2 * picture.rows, half = 2 * (row - picture.row);
            const int upper = half * 200 / halves;
            const int lower_end = ((half + 2) * 200 + halves - 1) / halves - 1;
            bool blank = true;
            for (int y = upper; y <= lower_end; ++y) blank = blank && frame.blank_row[static_cast<std::size_t>(y)];
            if (blank) {
                ++letterbox_cells;
                EXPECT_EQ(cell.foreground.value, frame.letterbox) << column << "," << row;
                EXPECT_EQ(cell.background.value, frame.letterbox) << column << "," << row;
            } else {
                colours.insert(cell.foreground.value);
                colours.insert(cell.background.value);
            }
        }
    }
    EXPECT_GE(letterbox_cells, 2 * 3 * picture.columns) << "three rows of cells above the view and three below";
    EXPECT_GT(colours.size(), 50u);
}

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux::installed()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
    }
};

TEST_F(TerminalTest, PlaysInThePaneFollowsItsSizeAndEndsOnEscape) {
    const std::string dir = make_temp_dir();
    tmux::Pane pane(show_command(dir, "terminal", {"--colours", "truecolor"}), 160, 50);
    std::map<std::string, std::unique_ptr<Frame>> frames;
    struct Layout {
        int columns, rows;
        CellRect picture;
    };
    const Layout layouts[] = {
        {160, 50, {13, 0, 133, 50}},  // as wide as the pane is high allows: bars left and right
        {80, 60, {0, 15, 80, 30}},    // after a resize to a tall pane: bars above and below
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.columns) + " x " + std::to_string(l.rows));
        if (l.columns != pane.columns() || l.rows != pane.rows()) pane.resize(l.columns, l.rows);
        const Frame* frame = wait_for_a_frame(pane, dir, frames);
        ASSERT_NE(frame, nullptr) << "the pane never showed a frame of the show whole:\n" << pane.text();
        expect_layout(pane.capture(), l.picture, *frame);
    }

    pane.send_keys("Escape");
    ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
    EXPECT_EQ(*pane.exit_code(), 0);
    EXPECT_EQ(pane.noted("after"), pane.noted("before")) << "the terminal's settings";
    EXPECT_EQ(pane.format("#{alternate_on} #{cursor_flag}"), "0 1") << "the normal screen, the cursor shown";
    const std::string text = pane.text();
    EXPECT_NE(text.find("Orrowind intro by Quorvane version 1.31b, Final GUS/SB Version."), std::string::npos) << text;
    EXPECT_NE(text.find("└──────────────────────────────────────────────────────────────────────┘"), std::string::npos)
        << "the end screen, printed after the show:\n" << text;
}

// F12 stands for Print Screen: the crash report comes up as the text
// screen's own characters, centred, its colour pulsing through the DAC; T
// terminates with 0 and no end screen, and the terminal is as it was.
TEST_F(TerminalTest, F12BringsUpThePulsingCrashReportAndTTerminates) {
    const std::string dir = make_temp_dir();
    tmux::Pane pane(show_command(dir, "terminal", {"--colours", "truecolor"}), 100, 30);
    ASSERT_TRUE(tmux::wait_for([&] { return pane.capture().at(50, 15).glyph == UPPER_HALF; })) << pane.text();
    pane.send_keys("F12");
    ASSERT_TRUE(tmux::wait_for([&] {
        return pane.text().find("║ Quorvane crash protection, code 05* ║") != std::string::npos;
    })) << pane.text();
    // The 80 x 25 screen at column 10, row 2 of the pane; the report's frame in its top left corner.
    std::set<std::uint32_t> greens;
    ASSERT_TRUE(tmux::wait_for([&] {
        const tmux::Grid grid = pane.capture();
        const tmux::Cell& corner = grid.at(10, 2);
        if (corner.glyph != "╔" || grid.at(9, 2).glyph != " ") return false;
        const std::uint32_t fg = corner.foreground.value;
        EXPECT_EQ(fg & 0xFF00FF, 0xFF0000u) << std::hex << fg << ": red to yellow";
        EXPECT_EQ(corner.background.value, BLACK);
        greens.insert(fg >> 8 & 0xFF);
        return greens.size() >= 3;
    })) << "the report's colour does not pulse";
    pane.send_keys("t");
    ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
    EXPECT_EQ(*pane.exit_code(), 0);
    EXPECT_EQ(pane.noted("after"), pane.noted("before"));
    EXPECT_EQ(pane.format("#{alternate_on} #{cursor_flag}"), "0 1");
    const std::string text = pane.text();
    EXPECT_NE(text.find("  or T to terminate :"), std::string::npos) << text;
    EXPECT_EQ(text.find("└─────"), std::string::npos) << "no end screen after a terminate:\n" << text;
}

// The display's line over the pane's last row, once it holds text.
std::string display_row(const tmux::Pane& pane) {
    const std::string text = pane.text();
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// The seconds of the display's time ("PAUSED 1:16.8 / 3:04.0  centre-piece").
double display_seconds(const std::string& row) {
    unsigned minutes = 0;
    double seconds = 0;
    const std::size_t at = row.find_first_of("0123456789");
    if (at == std::string::npos || std::sscanf(row.c_str() + at, "%u:%lf", &minutes, &seconds) != 2) return -1;
    return minutes * 60 + seconds;
}

// The colours of the picture's cells, to tell whether it moved.
std::vector<std::uint32_t> cell_colours(const tmux::Grid& grid) {
    std::vector<std::uint32_t> colours;
    for (int row = 0; row + 1 < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            colours.push_back(grid.at(column, row).foreground.value);
            colours.push_back(grid.at(column, row).background.value);
        }
    }
    return colours;
}

// The viewer's keys in the pane: Space pauses and the picture holds, the
// display's line over the last row says so; Right moves the show time by
// 5 s, Page Down to the next scene's start; Escape still ends the show.
TEST_F(TerminalTest, TheViewersKeysPauseSeekAndEndTheShow) {
    tmux::Pane pane({VELKORIN_PATH, "--display", "terminal", "--order-ms", "4800", "--start-order", "5", "--colours",
                     "truecolor"},
                    100, 30);
    ASSERT_TRUE(tmux::wait_for([&] { return pane.capture().at(50, 15).glyph == UPPER_HALF; })) << pane.text();
    pane.send_keys("Space");
    ASSERT_TRUE(tmux::wait_for([&] { return display_row(pane).find("PAUSED") != std::string::npos; })) << pane.text();
    const double paused_at = display_seconds(display_row(pane));
    const std::vector<std::uint32_t> held = cell_colours(pane.capture());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(cell_colours(pane.capture()) == held) << "the picture moved while paused";
    EXPECT_EQ(display_seconds(display_row(pane)), paused_at);

    pane.send_keys("Right");
    ASSERT_TRUE(tmux::wait_for([&] { return display_seconds(display_row(pane)) > paused_at + 1; })) << pane.text();
    EXPECT_NEAR(display_seconds(display_row(pane)) - paused_at, 5.0, 0.15) << display_row(pane);
    pane.send_keys("NPage");  // Page Down
    ASSERT_TRUE(tmux::wait_for([&] { return display_row(pane).find("centre-piece") != std::string::npos; }))
        << pane.text();
    EXPECT_NE(display_row(pane).find("PAUSED 1:16.8 / "), std::string::npos) << display_row(pane);

    pane.send_keys("Escape");
    ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
    EXPECT_EQ(*pane.exit_code(), 0);
    EXPECT_NE(pane.text().find("└─────"), std::string::npos) << "the end screen after Escape:\n" << pane.text();
}

// In the crash report every key is the report's: Right there ends the
// program as any key but C does, with no end screen.
TEST_F(TerminalTest, TheCrashReportKeepsEveryKey) {
    tmux::Pane pane({VELKORIN_PATH, "--display", "terminal", "--order-ms", "4800", "--start-order", "5", "--colours",
                     "truecolor"},
                    100, 30);
    ASSERT_TRUE(tmux::wait_for([&] { return pane.capture().at(50, 15).glyph == UPPER_HALF; })) << pane.text();
    pane.send_keys("F12");
    ASSERT_TRUE(tmux::wait_for([&] {
        return pane.text().find("Quorvane crash protection, code 05*") != std::string::npos;
    })) << pane.text();
    pane.send_keys("Right");
    ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
    EXPECT_EQ(*pane.exit_code(), 0);
    EXPECT_EQ(pane.text().find("└─────"), std::string::npos) << "no end screen after the report:\n" << pane.text();
}

// In real time the player opens the sound device as it does with a window:
// SDL's disk driver stands for the sound card and receives the music.
TEST_F(TerminalTest, PlaysTheMusicInRealTime) {
    const std::string dir = make_temp_dir();
    ModBuilder mod;
    for (int i = 0; i < 4; ++i) mod.orders.push_back(static_cast<std::uint8_t>(mod.add_pattern()));
    mod.write(dir + "/song.mod");
    const std::string audio = dir + "/audio.raw";
    tmux::Pane pane({"env", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio, VELKORIN_PATH, "--display",
                     "terminal", "--module", dir + "/song.mod"},
                    80, 30);
    // A second of sound at the default 44,100 Hz or more, 16-bit, while the show is in the pane.
    ASSERT_TRUE(tmux::wait_for([&] { return read_whole_file(audio).size() > 44'100u * 2; })) << pane.text();
    EXPECT_EQ(pane.format("#{alternate_on}"), "1");
    pane.send_keys("Escape");
    ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
    EXPECT_EQ(*pane.exit_code(), 0) << pane.text();
    const std::string samples = read_whole_file(audio);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](char b) { return b != 0; })) << "the music, not silence";
}

// Chosen by --display auto without a display, in the 256 colours of a
// terminal that announces no more, and ended by a signal: the terminal is
// given back all the same.
TEST_F(TerminalTest, GivesTheTerminalBackWhenASignalEndsTheProgram) {
    struct Case {
        const char* name;
        int signal;  // sent to the program, or 0: Ctrl+C typed in the pane
        int exit_code;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM}, {"SIGHUP", SIGHUP, 128 + SIGHUP}, {"Ctrl+C", 0, 128 + SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        std::vector<std::string> command = {"env", "-u", "COLORTERM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
        for (const std::string& word : show_command(dir, "auto", {})) command.push_back(word);
        tmux::Pane pane(command, 100, 40);
        ASSERT_TRUE(tmux::wait_for([&] {
            const tmux::Grid grid = pane.capture();
            int indexed = 0;
            for (const tmux::Cell& cell : grid.cells) {
                indexed += cell.glyph == UPPER_HALF && cell.foreground.kind == tmux::Colour::indexed &&
                           cell.background.kind == tmux::Colour::indexed;
            }
            return indexed == 100 * 38;  // the whole picture, 100 × 38 cells
        })) << pane.text();
        if (c.signal != 0) {
            ASSERT_EQ(kill(std::stoi(pane.noted("pid")), c.signal), 0);
        } else {
            pane.send_keys("C-c");
        }
        ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
        EXPECT_EQ(*pane.exit_code(), c.exit_code);
        EXPECT_EQ(pane.noted("after"), pane.noted("before")) << "the terminal's settings";
        EXPECT_EQ(pane.format("#{alternate_on} #{cursor_flag}"), "0 1");
    }
}

// --colours auto takes the terminal's own word, and --verbose says whose:
// $COLORTERM; tmux's, from the RGB feature of the terminal its client runs
// in (here a tmux whose client runs in the test's pane: tmux, which tmux
// knows has RGB); else the terminal asked (a detached tmux has no client to
// tell of, and answers no XTGETTCAP).
TEST_F(TerminalTest, TakesTheTerminalsWordOnItsColours) {
    struct Case {
        const char* name;
        const char* environment;  // for env, before the program
        bool inner_tmux;          // run in a tmux of its own, attached in the pane
        const char* said;
    };
    const Case cases[] = {
        {"COLORTERM", "COLORTERM=truecolor", false, "velkorin: terminal: 24-bit colour ($COLORTERM is truecolor)\n"},
        {"Asked", "-u COLORTERM", false, "velkorin: terminal: 256 colours (the terminal does not say it has 24-bit colour)\n"},
        {"TmuxRGB", "-u COLORTERM", true, "velkorin: terminal: 24-bit colour (tmux says its terminal has the RGB feature)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        std::string program = std::string("env ") + c.environment + " " + VELKORIN_PATH +
                              " --display terminal --verbose --order-ms 20 --keys 500:esc 2>" + dir + "/err";
        if (c.inner_tmux) {
            std::ofstream(dir + "/inner.conf") << "set -g status off\n";
            program = "env -u TMUX " + std::string(tmux::PROGRAM) + " -L orrow-inner-" + std::to_string(getpid()) +
                      " -f " + dir + "/inner.conf new-session '" + program + "'";
        }
        std::ofstream(dir + "/run.sh") << program << "\n";
        tmux::Pane pane({"sh", dir + "/run.sh"}, 100, 30);
        ASSERT_TRUE(tmux::wait_for([&] { return pane.exit_code().has_value(); })) << pane.text();
        EXPECT_EQ(*pane.exit_code(), 0) << pane.text();
        const std::string err = read_whole_file(dir + "/err");
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
