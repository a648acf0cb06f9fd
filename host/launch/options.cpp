// The launcher's options: one table gives each option's name, value, help and
// the routine that takes its value, so that the parser, the help and the
// refusals cannot disagree.
#include "host/launch/options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "host/record/ffmpeg_sink.h"
#include "host/record/video_format.h"
#include "host/screen/key_help.h"
#include "platform/exit_codes.h"
#include "platform/machine.h"
#include "system/standard_handles.h"

namespace {

constexpr const char* PROGRAM = "velkorin";
constexpr const char* VERSION = "velkorin 1.31b\n";

// A refusal of a value: empty when the value was taken.
using Refusal = std::string;
using Setter = Refusal (*)(LauncherOptions&, std::string_view value);

struct Option {
    const char* name;  // without the leading "--"
    const char* value;  // what the help calls the value; nullptr for a flag
    // Help text: lines joined by '\n', each at most 80 - HELP_NAME_WIDTH
    // columns so that the help fits 80 columns.
    const char* help;
    Setter set;  // a flag's is called with an empty value
};

constexpr std::size_t HELP_NAME_WIDTH = 24;

std::string range_text(std::uint64_t min, std::uint64_t max) {
    return std::to_string(min).append(" to ").append(std::to_string(max));
}

// Decimal digits only: "037" is 37, and "0x25", "+5" or "1e3" are refused.
Refusal decimal(std::string_view v, std::uint64_t min, std::uint64_t max, std::uint64_t& n) {
    if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "not a decimal number (" + range_text(min, max) + ")";
    }
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc{} || n < min || n > max) return "out of range (" + range_text(min, max) + ")";
    return {};
}

template <typename T>
Refusal number(std::string_view v, std::uint64_t min, std::uint64_t max, T& out) {
    std::uint64_t n = 0;
    Refusal refusal = decimal(v, min, max, n);
    if (refusal.empty()) out = static_cast<T>(n);
    return refusal;
}

// A comma-separated list of times in ms, each decimal.
Refusal times(std::string_view list, std::vector<std::uint64_t>& out) {
    out.clear();
    for (;;) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        std::uint64_t t = 0;
        if (const Refusal refusal = decimal(item, 0, UINT64_MAX, t); !refusal.empty()) {
            return std::string("bad time \"").append(item) + "\" (decimal ms)";
        }
        out.push_back(t);
        if (comma == list.size()) return {};
        list.remove_prefix(comma + 1);
    }
}

template <typename E>
struct Choice {
    const char* name;
    E value;
};

template <typename E, std::size_t N>
Refusal one_of(std::string_view v, const Choice<E> (&choices)[N], E& out) {
    std::string list;
    for (const Choice<E>& c : choices) {
        if (v == c.name) {
            out = c.value;
            return {};
        }
        list.append(list.empty() ? "" : ", ").append(c.name);
    }
    return "not one of " + list;
}

constexpr Choice<Display> DISPLAYS[] = {
    {"auto", Display::automatic}, {"window", Display::window}, {"terminal", Display::terminal}, {"none", Display::none}};
constexpr Choice<Aspect> ASPECTS[] = {{"4:3", Aspect::four_by_three}, {"square", Aspect::square}};
constexpr Choice<Colours> COLOURS[] = {
    {"auto", Colours::automatic}, {"truecolor", Colours::true_colour}, {"256", Colours::palette_256}};

Refusal flag(bool& out) {
    out = true;
    return {};
}

Refusal text(std::string_view v, std::string& out) {
    out = v;
    return {};
}

const Option OPTIONS[] = {
    {"display", "WHERE",
     "auto (a window when a display is there, else the\nterminal when standard input and output are one),\n"
     "window, terminal, or none (no picture)",
     [](LauncherOptions& o, std::string_view v) {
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
     "terminal colours: truecolor (24-bit), 256, or auto\n(the terminal's word: $COLORTERM, tmux's RGB feature,\nelse the terminal asked)",
     [](LauncherOptions& o, std::string_view v) { return one_of(v, COLOURS, o.colours); }},
    {"terminal-fps", "N", "most frames a second sent to the terminal (1 to\n240; default 30)",
     [](LauncherOptions& o, std::string_view v) { return number(v, 1, 240, o.terminal_fps); }},
    {"record", "FILE",
     "record the show through ffmpeg: .mkv (lossless\n640x400, 70 fps), .mp4 (1600x1200, 60 fps) or .gif;\n"
     "implies --virtual-time",
     [](LauncherOptions& o, std::string_view v) {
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
    // Below one 20 ms tick of the song an order could pass unheard, and the
    // show would wait for it until the song wraps, for ever.
    {"order-ms", "MS", "play the silent timing-only song, orders MS ms long\n(20 to 60000), instead of a module",
     [](LauncherOptions& o, std::string_view v) { return number(v, 20, 60'000, o.order_ms); }},
    {"start-order", "N", "show from order N on (default 0; the show ends at\norder 37); it runs unseen and unheard up to it",
     [](LauncherOptions& o, std::string_view v) { return number(v, 0, 255, o.start_order); }},
    {"config", "FILE", "player configuration file (default: ORROW.CFG in\nthe current folder)",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.config); }},
    {"module", "FILE", "module to play (MOD, S3M, XM, IT ...), over\nORROW.CFG's",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.module); }},
    {"mute", nullptr, "no sound, as /d:Silence (the module still drives\nthe show)",
     [](LauncherOptions& o, std::string_view) { return flag(o.mute); }},
    {"volume", "N", "music volume 0 to 127, over ORROW.CFG's /v:",
     [](LauncherOptions& o, std::string_view v) { return number(v, 0, 127, o.volume); }},
    {"verbose", nullptr, "say every setting the player took, and each order\nchange",
     [](LauncherOptions& o, std::string_view) { return flag(o.verbose); }},
    {"no-player", nullptr, "start without the resident player (the intro then\nends with 19)",
     [](LauncherOptions& o, std::string_view) { return flag(o.no_player); }},
    {"keys", "T:KEY,...",
     "press KEY at T ms and release it 80 ms later; KEY\nis esc, enter, space, prtsc, a letter, a digit or a\n"
     "key name (F1, Left, Keypad 8 ...)",
     [](LauncherOptions& o, std::string_view v) {
         o.keys.clear();
         return parse_key_script(std::string(v), o.keys);
     }},
    {"fault", "N@T,...",
     "raise CPU event N (0 to 7) at T ms, for the crash\nreport; 0, 3 and 6 run a real faulting instruction",
     [](LauncherOptions& o, std::string_view v) {
         o.faults.clear();
         return parse_fault_script(std::string(v), o.faults);
     }},
    {"screenshot", "T,...", "save the screen at these times (ms) as frame-T.png,\nor frame-T.txt in text mode",
     [](LauncherOptions& o, std::string_view v) { return times(v, o.screenshots_ms); }},
    {"screenshot-dir", "DIR", "folder for screenshots (default: the current one)",
     [](LauncherOptions& o, std::string_view v) { return text(v, o.screenshot_dir); }},
};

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
constexpr const char* USAGE_HELP_VERSION =
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n";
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
    "  128+N  a recording broken off by signal N (INT, TERM, HUP); the file is\n"
    "      complete up to there\n";

// One row of the help: its name in the first column, its lines beside it.
void append_help_row(std::string& u, std::string head, const char* help) {
    head.resize(std::max(head.size() + 1, HELP_NAME_WIDTH), ' ');
    if (head.size() > HELP_NAME_WIDTH) head.append("\n").append(HELP_NAME_WIDTH, ' ');
    for (const char* line = help; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) end = line + std::strlen(line);
        u.append(head).append(line, end).append("\n");
        head.assign(HELP_NAME_WIDTH, ' ');
        line = *end == '\0' ? end : end + 1;
    }
}

std::string usage() {
    std::string u = USAGE_HEAD;
    for (const Option& option : OPTIONS) {
        std::string head = std::string("  --") + option.name;
        if (option.value) head.append(" ").append(option.value);
        append_help_row(u, head, option.help);
    }
    u += USAGE_HELP_VERSION;
    u += "\nKeys:\n";
    for (const KeyHelp& key : KEY_HELP) append_help_row(u, std::string("  ") + key.keys, key.help);
    return u + USAGE_TAIL;
}

// A value as a message shows it: on one line, its control bytes as '?'.
std::string shown(std::string_view v) {
    std::string s(v);
    std::replace_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
    return s;
}

const Option* find_option(std::string_view name) {
    for (const Option& option : OPTIONS) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// Writes the text and checks that it left; false, with the error on err,
// when standard output could not take it.
bool print(std::FILE* out, std::FILE* err, std::string_view text) {
    const int error = sys::write_checked(out, text);
    if (error == 0) return true;
    std::fprintf(err, "%s: cannot write to standard output: %s\n", PROGRAM, std::strerror(error));
    return false;
}

}  // namespace

int parse_options(int argc, const char* const argv[], LauncherOptions& o, std::FILE* out, std::FILE* err) {
    auto refuse = [&](const std::string& message) {
        std::fprintf(err, "%s: %s\n", PROGRAM, message.c_str());
        return EXIT_USAGE;
    };
    bool record_given = false, record_dir_given = false, fps_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return print(out, err, usage()) ? 0 : 1;
        if (arg == "--version" || arg == "-V") return print(out, err, VERSION) ? 0 : 1;
        // After "--" nothing is an option, and the launcher takes no other argument.
        if (arg == "--") {
            if (i + 1 == argc) break;
            return refuse("unexpected argument " + shown(argv[i + 1]) + " (try --help)");
        }
        if (!arg.starts_with("--")) {
            return refuse((arg.starts_with("-") && arg.size() > 1 ? "unknown option " : "unexpected argument ") +
                          shown(arg) + " (try --help)");
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
        const Option* option = find_option(name);
        if (option == nullptr) return refuse("unknown option --" + shown(name) + " (try --help)");
        const std::string dashed = std::string("--") + option->name;
        std::string_view value;
        if (option->value == nullptr) {
            if (equals != std::string_view::npos) return refuse(dashed + " takes no value (try --help)");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refuse(dashed + " needs a value: " + option->value + " (try --help)");
        }
        if (option->value != nullptr && value.empty()) return refuse(dashed + ": the value is empty");
        if (const Refusal refusal = option->set(o, value); !refusal.empty()) {
            return refuse(dashed + " \"" + shown(value) + "\": " + refusal);
        }
        record_given = record_given || name == "record";
        record_dir_given = record_dir_given || name == "record-dir";
        fps_given = fps_given || name == "fps";
    }
    if (record_given && record_dir_given) return refuse("--record and --record-dir: give only one of them");
    // The timing-only song stands in for a module: a module named beside it would go unplayed.
    if (o.order_ms != 0 && !o.module.empty()) return refuse("--order-ms and --module: give only one of them");
    // Only the lossless master is made in pieces: a piece given for another form would be ignored.
    if (o.record_piece_s >= 0 && video_format(o.record) != VideoFormat::mkv)
        return refuse("--record-piece: only a --record FILE.mkv is encoded in pieces");
    if (record_given || record_dir_given) {
        // A recording samples the monitor's refresh, whatever the main loop's rate.
        if (fps_given && o.fps != pc::REFRESH_HZ) return refuse("--fps: a recording is made at 70 Hz; leave --fps out");
        o.virtual_time = true;
        if (!o.display_given) o.display = Display::none;
    }
    return -1;
}

std::string late_time_error(const LauncherOptions& o, std::uint64_t show_ms) {
    const std::uint64_t last = show_ms + LATE_TIME_MARGIN_MS;
    const auto late = [last](std::uint64_t t) { return t > last; };
    std::string what;
    std::uint64_t t = 0;
    if (const auto k = std::find_if(o.keys.begin(), o.keys.end(), [&](const ScriptedKey& key) { return late(key.t_ms); });
        k != o.keys.end()) {
        what = "--keys";
        t = k->t_ms;
    } else if (const auto f = std::find_if(o.faults.begin(), o.faults.end(),
                                           [&](const ScriptedFault& fault) { return late(fault.t_ms); });
               f != o.faults.end()) {
        what = "--fault";
        t = f->t_ms;
    } else if (const auto s = std::find_if(o.screenshots_ms.begin(), o.screenshots_ms.end(), late);
               s != o.screenshots_ms.end()) {
        what = "--screenshot";
        t = *s;
    } else {
        return {};
    }
    return what + ": " + std::to_string(t) + " ms is after the show's end (" + std::to_string(show_ms) +
           " ms) and its " + std::to_string(LATE_TIME_MARGIN_MS / 1000) + " s margin";
}
