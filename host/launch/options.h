// The launcher's command line, in GNU style: "--name VALUE" or "--name=VALUE",
// the last of a repeated option wins, numbers are decimal digits only, and
// every refusal is one line of the program's own that names the option.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/launch/fault_script.h"
#include "host/session/key_script.h"

// Where the show is seen: auto picks a window, else the terminal, else none.
enum class Display { automatic, window, terminal, none };
// The window's pixel shape: the monitor's 4:3 picture, or square pixels.
enum class Aspect { four_by_three, square };
// The terminal's colours: as $COLORTERM announces, 24-bit, or the 256 palette.
enum class Colours { automatic, true_colour, palette_256 };

struct LauncherOptions {
    Display display = Display::automatic;
    bool display_given = false;    // --display named on the command line
    bool virtual_time = false;
    std::uint32_t fps = 70;
    std::uint32_t order_ms = 0;     // given: the timing-only song with orders this long
    std::uint32_t start_order = 0;
    // The player.
    std::string config;             // ORROW.CFG to read (default: the one in the current folder)
    std::string module;             // the module to play, over the configuration's
    bool mute = false;              // as /d:Silence
    int volume = -1;                // 0-127 over /v:, -1 when not given
    bool verbose = false;
    bool no_player = false;
    std::vector<ScriptedKey> keys;
    std::vector<ScriptedFault> faults;  // CPU events raised for tests and demonstration
    std::vector<std::uint64_t> screenshots_ms;
    std::string screenshot_dir = ".";
    // Window.
    bool fullscreen = false;
    std::uint32_t scale = 3;        // initial window: scale × 320 × 240 (× 200 for square pixels)
    Aspect aspect = Aspect::four_by_three;
    // Terminal.
    Colours colours = Colours::automatic;
    std::uint32_t terminal_fps = 30;
    // Recording: a video through ffmpeg, or numbered PNG frames.
    std::string record;
    std::string record_dir;
    int record_piece_s = -1;        // seconds a parallel piece of an .mkv covers (0: one piece; -1: by the cores)
};

// How long after the show's end a scripted key or a screenshot may still be
// asked for (the end screen is held for a while).
constexpr std::uint64_t LATE_TIME_MARGIN_MS = 60'000;

// Parses argv. Returns -1 to go on, or the exit code to end with at once
// (0 after --help or --version, their text on out; 2 after a bad option, with
// one line on err). --record and --record-dir imply --virtual-time, and
// --display none unless a display was named.
int parse_options(int argc, const char* const argv[], LauncherOptions& options, std::FILE* out, std::FILE* err);
inline int parse_options(int argc, char** argv, LauncherOptions& options) {
    return parse_options(argc, argv, options, stdout, stderr);
}

// The refusal of a --keys, --fault or --screenshot time later than show_ms plus the
// margin (times count from the first order shown), or an empty string.
std::string late_time_error(const LauncherOptions& options, std::uint64_t show_ms);
