// The launcher's command line (host/session/option_table.h): the show's own
// options, the same as the web program's, and the launcher's.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/launch/fault_script.h"
#include "host/session/show_options.h"

// Where the show is seen: auto picks a window, else the terminal, else none.
enum class Display { automatic, window, terminal, none };
// The window's pixel shape: the monitor's 4:3 picture, or square pixels.
enum class Aspect { four_by_three, square };
// The terminal's colours: as $COLORTERM announces, 24-bit, or the 256 palette.
enum class Colours { automatic, true_colour, palette_256 };

struct LauncherOptions : ShowOptions {
    Display display = Display::automatic;
    bool display_given = false;    // --display named on the command line
    bool virtual_time = false;
    std::uint32_t fps = 70;
    std::string config;             // ORROW.CFG to read (default: the one in the current folder)
    std::vector<ScriptedFault> faults;  // CPU events raised for tests and demonstration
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
