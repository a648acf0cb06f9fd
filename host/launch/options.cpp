// The launcher's options: its own table around the show's, which the web
// program shares.
#include "host/launch/options.h"

#include <algorithm>
#include <string_view>

#include "host/record/ffmpeg_sink.h"
#include "host/record/video_format.h"
#include "platform/exit_codes.h"
#include "system/version.h"

namespace {

constexpr const char* PROGRAM = "velkorin";
constexpr const char* VERSION = ORROW_VERSION_LINE("velkorin 1.31b");

constexpr Choice<Display> DISPLAYS[] = {
    {"auto", Display::automatic}, {"window", Display::window}, {"terminal", Display::terminal}, {"none", Display::none}};
constexpr Choice<Aspect> ASPECTS[] = {{"4:3", Aspect::four_by_three}, {"square", Aspect::square}};
// Both "auto" and "256" start the terminal on the 256 palette; terminal_settings passes on which
// of the two it was.
constexpr Choice<Colours> COLOURS[] = {
    {"auto", Colours::automatic}, {"truecolor", Colours::true_colour}, {"256", Colours::palette_256}};

// The launcher's own, before the show's in the help.
const Option<LauncherOptions> OPTIONS[] = {
    {"display", "WHERE",
     "auto (a window when a display is there, else the\nterminal when standard input and output are one),\n"
     "window, terminal, or none (no picture)",
     [](LauncherOptions& o, std::string_view v) {
         // Kept because the value alone cannot tell --display auto from no --display at all: a
         // recording turns the second into none and leaves the first to choose a front-end.
         o.display_given = true;
         return one_of(v, DISPLAYS, o.display);
     }},
    {"fullscreen", nullptr, "start the window full screen (Alt+Enter or F11\ntoggles)",
     [](LauncherOptions& o, std::string_view) { return flag(o.fullscreen); }},
    {"scale", "N", "initial window size, N times 320 x 240 (1 to 16;\ndefault 3)",
     [](LauncherOptions& o, std::string_view v) { return number(v, 1, 16, o.scale); }},
    {"aspect", "SHAPE", "pixel shape: 4:3 (the monitor's picture, default)\nor square",
     [](LauncherOptions& o, std::string_view v) { return one_of(v, ASPECTS, o.aspect); }},
    {"colours", "FORM",
     "terminal colours: truecolor (24-bit), 256, or auto\n(the terminal's word: $COLORTERM, tmux's RGB feature,\nelse the terminal asked); --colors too",
     [](LauncherOptions& o, std::string_view v) { return one_of(v, COLOURS, o.colours); }, "colors"},
    {"terminal-fps", "N", "most frames a second sent to the terminal (1 to\n240; default 30)",
     [](LauncherOptions& o, std::string_view v) { return number(v, 1, 240, o.terminal_fps); }},
    {"record", "FILE",
     "record the show through ffmpeg: .mkv (lossless\n640x400, 70 fps), .mp4 (1600x1200, 60 fps) or .gif;\n"
     "implies --virtual-time",
     [](LauncherOptions& o, std::string_view v) {
         // The ending is judged before the path, so a wrong ending is the reason reported when
         // both are bad. Either refusal leaves o.record as it was.
         if (video_format(v) == VideoFormat::none) return Refusal("does not end in .mkv, .mp4 or .gif");
         if (Refusal problem = record_path_problem(std::string(v)); !problem.empty()) return problem;
         return text(v, o.record);
     }},
    {"record-piece", "S",
     "encode an .mkv in pieces of S seconds at once (0: in\none piece; default: the show spread over the cores)",
     [](LauncherOptions& o, std::string_view v) { return number(v, 0, 3600, o.record_piece_s); }},
    {"record-dir", "DIR", "record numbered 640x400 PNG frames into DIR (no\nffmpeg needed); implies --virtual-time",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.record_dir); }},
    {"virtual-time", nullptr, "deterministic time: the same options give the same\nframes",
     [](LauncherOptions& o, std::string_view) { return flag(o.virtual_time); }},
    {"fps", "N", "frames per second of virtual time (1 to 1000;\ndefault 70)",
     [](LauncherOptions& o, std::string_view v) { return number(v, 1, 1000, o.fps); }},
};

// After the show's.
const Option<LauncherOptions> TAIL_OPTIONS[] = {
    {"config", "FILE", "player configuration file (default: ORROW.CFG in\nthe current folder)",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.config); }},
    {"fault", "N@T,...",
     "raise CPU event N (0 to 7) at T ms, for the crash\nreport; 0, 3 and 6 run a real faulting instruction",
     [](LauncherOptions& o, std::string_view v) {
         // parse_fault_script appends, so without the clear a second --fault would add to the
         // first one's events instead of replacing them.
         o.faults.clear();
         return parse_fault_script(std::string(v), o.faults);
     }},
    {"screenshot-dir", "DIR", "folder for screenshots (default: the current one)",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.screenshot_dir); }},
};

// The 60 s in USAGE_HEAD is typed by hand; a changed margin stops the build here until the text is
// changed with it.
static_assert(LATE_TIME_MARGIN_MS == 60'000, "the help says 60 s");
constexpr const char* USAGE_HEAD =
    "Usage: velkorin [OPTION]...\n"
    "The Orrowind intro on an emulated PC. It shows in a window when a display\n"
    "is there, else in the terminal it runs in (its keys are listed below);\n"
    "without either it runs without a picture (record it with --record).\n"
    "Times count from the first order shown; a time more than 60 s after the\n"
    "show's end is refused.\n"
    "\n"
    "Options:\n";
// Neither option has an entry in OPTIONS or TAIL_OPTIONS, so their help lines are written out
// here, after the tables' lines.
constexpr const char* USAGE_HELP_VERSION =
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n";
// The numbers are plain text, so a changed exit code needs its line changed here as well.
constexpr const char* USAGE_TAIL =
    "\n"
    "Exit codes:\n"
    "  0   the show ended (by itself, by Escape, or by a key other than C in\n"
    "      the crash report)\n"
    "  1   ORROW.CFG or the module cannot be used, a recording or a screenshot\n"
    "      failed (no ffmpeg: use --record-dir), or standard output cannot be\n"
    "      written\n"
    "  2   a bad option\n"
    "  3   --display window or terminal, and it could not be opened\n"
    "  19  the player is not resident (--no-player)\n"
    "  128+N  a recording broken off by signal N (INT, TERM, HUP, QUIT);\n"
    "      the file is complete up to there\n";

// Joins the three tables in the order the help shows them. LauncherOptions derives from
// ShowOptions, so the one o serves the show's table too. The rows are the parser's only way to o,
// so o must stay alive and in place as long as they are used.
std::vector<OptionRow> rows(LauncherOptions& o) {
    std::vector<OptionRow> r;
    add_option_rows(r, std::span<const Option<LauncherOptions>>(OPTIONS), o);
    add_option_rows(r, show_option_table(), o);
    add_option_rows(r, std::span<const Option<LauncherOptions>>(TAIL_OPTIONS), o);
    return r;
}

// Whether an option was typed, which its value may not tell: o.fps is 70 by default and also after
// --fps 70.
bool named(const std::vector<std::string>& given, std::string_view name) {
    return std::find(given.begin(), given.end(), name) != given.end();
}

}  // namespace

// The tables' setters judge one option at a time and write it into o. The checks between options
// wait until the whole line has been read, so the order in which they were typed does not matter.
// The first conflict found is the only one reported, and o then keeps what was parsed.
int parse_options(int argc, const char* const argv[], LauncherOptions& o, std::FILE* out, std::FILE* err) {
    const std::vector<OptionRow> table = rows(o);
    const CommandLine line{PROGRAM, USAGE_HEAD + options_help(table) + USAGE_HELP_VERSION + keys_help() + USAGE_TAIL,
                           VERSION};
    std::vector<std::string> given;
    // Zero is an ending too (--help, --version), so the test is for any code from 0 up, not for a
    // non-zero one.
    if (const int code = parse_command_line(argc, argv, table, line, out, err, given); code >= 0) return code;
    // Prints and hands back the exit code in one step, so each check below can return it directly.
    auto refuse = [&](const std::string& message) {
        std::fprintf(err, "%s: %s\n", PROGRAM, message.c_str());
        return EXIT_USAGE;
    };
    const bool record_given = named(given, "record"), record_dir_given = named(given, "record-dir");
    if (record_given && record_dir_given) return refuse("--record and --record-dir: give only one of them");
    if (const Refusal conflict = show_options_conflict(o); !conflict.empty()) return refuse(conflict);
    // Only the lossless master is made in pieces: a piece given for another form would be ignored.
    if (o.record_piece_s >= 0 && video_format(o.record) != VideoFormat::mkv)
        return refuse("--record-piece: only a --record FILE.mkv is encoded in pieces");
    if (record_given || record_dir_given) {
        // A recording samples the monitor's refresh, whatever the main loop's rate.
        if (named(given, "fps")) return refuse("--fps: a recording is made at 70 Hz; leave --fps out");
        // Set only after the parse and the checks, so it holds wherever --record stood on the
        // line. The launcher also opens no sound device in virtual time.
        o.virtual_time = true;
        // --record a.mp4 alone runs unseen; --record a.mp4 --display window keeps its window.
        if (!o.display_given) o.display = Display::none;
    }
    // Exit codes start at 0, so -1 cannot be taken for one.
    return -1;
}

// Asks about keys, then faults, then screenshots, and keeps the first refusal; the later checks
// are skipped once late is filled. It needs the show's length, so it cannot be part of
// parse_options: the launcher calls it once the session knows how long the show is. For a show of
// 100000 ms the last time allowed is 160000.
std::string late_time_error(const LauncherOptions& o, std::uint64_t show_ms) {
    std::vector<std::uint64_t> faults;
    // The shared check takes bare times, as screenshots_ms already is, so the events' times are
    // copied out without their vectors.
    for (const ScriptedFault& f : o.faults) faults.push_back(f.t_ms);
    std::string late = late_key_time_error(o, show_ms);
    if (late.empty()) late = late_time_error("--fault", faults, show_ms);
    if (late.empty()) late = late_time_error("--screenshot", o.screenshots_ms, show_ms);
    return late;
}
