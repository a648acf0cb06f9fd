// The launcher's options through CLI11, with the checks that need more than
// one option or a look at the value.
#include "host/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

namespace {

// Appends the comma-separated times to times and returns an empty string, or the message for the
// first bad item; the items before it stay in times. For "100,250" the first pass reads up to the
// comma at 3 and sets start to 4, the second reads up to 7 and sets start to 8, past the size of
// 7, which ends the loop.
std::string parse_times(const std::string& list, std::vector<std::uint64_t>& times) {
    std::size_t start = 0;
    // Equal to the size still counts: after "100," one empty item is left, and it must be refused,
    // not passed over.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        std::uint64_t t = 0;
        const char* first = list.data() + start;
        const char* last = list.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, t);
        // ec reports text that is no number or does not fit 64 bits, and ptr short of last reports
        // trailing text, as in "12ms". from_chars skips no blanks, so "100, 250" is refused too.
        if (ec != std::errc{} || ptr != last || first == last) {
            return "bad time \"" + list.substr(start, end - start) + "\"";
        }
        times.push_back(t);
        start = end + 1;
    }
    return {};
}

bool has_video_ending(const std::string& path) {
    for (const char* ending : {".mkv", ".mp4", ".gif"}) {
        const std::string e = ending;
        // The path must be longer than the ending, so a bare ".mp4" is no file name, and the
        // offset below cannot wrap. Case counts: "show.MP4" is refused.
        if (path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

}  // namespace

// CLI11 writes straight into the fields of o, so their initial values are the defaults. The key
// script and the shot times go through local strings, because they are parsed after CLI11 is done.
int parse_options(int argc, char** argv, LauncherOptions& o) {
    CLI::App app{"velkorin: the Orrowind intro on an emulated PC"};
    app.set_version_flag("--version", "velkorin 1.31b");
    std::string keys, screenshots;
    CLI::Option* display = app.add_option("--display", o.display,
                                          "Where the show is seen: auto (a window when a display is there), window or none")
                               ->check(CLI::IsMember({"auto", "window", "none"}))
                               ->capture_default_str();
    app.add_flag("--virtual-time", o.virtual_time,
                 "Deterministic time: frames at --fps, the same run gives the same pictures");
    app.add_option("--fps", o.fps, "Frames per second of virtual time")
        ->check(CLI::Range(1u, 1000u))
        ->capture_default_str();
    // Below one 20 ms tick of the song an order could pass unheard, and the
    // show would wait for it until the song wraps, for ever.
    app.add_option("--order-ms", o.order_ms,
                   "Play the silent timing-only song, orders MS ms long (20 to 60000), instead of a module (for tests)")
        ->check(CLI::Range(20u, 60'000u));
    app.add_option("--start-order", o.start_order,
                   "Show from this order on (the show runs unseen and unheard up to it)")
        ->check(CLI::Range(0u, 255u))
        ->capture_default_str();
    app.add_option("--config", o.config, "Player configuration file (default: ORROW.CFG in the current folder)");
    app.add_option("--module", o.module, "Module to play (MOD, S3M, XM, IT ...), over ORROW.CFG's");
    app.add_flag("--mute", o.mute, "No sound, as /d:Silence (the module still drives the show)");
    // The range applies to a value that was typed, so the -1 for not given stays possible.
    app.add_option("--volume", o.volume, "Music volume 0-127, over ORROW.CFG's /v:")->check(CLI::Range(0, 127));
    app.add_flag("--verbose", o.verbose, "Say every setting the player took, and each order change");
    app.add_flag("--no-player", o.no_player, "Start without the resident player");
    app.add_option("--keys", keys, "Scripted keys \"T:KEY,…\" (ms; esc, enter, space, prtsc, or a key name: F1, Left, Keypad 8, a letter …)");
    app.add_option("--screenshot", screenshots, "Save the screen at these times \"T,T,…\" (ms)");
    app.add_option("--screenshot-dir", o.screenshot_dir, "Folder for screenshots")
        ->capture_default_str();
    app.add_flag("--fullscreen", o.fullscreen, "Start the window full screen (Alt+Enter or F11 toggles)");
    app.add_option("--scale", o.scale, "Initial window size as a multiple of 320 x 240")
        ->check(CLI::Range(1u, 16u))
        ->capture_default_str();
    app.add_option("--aspect", o.aspect, "Pixel shape: 4:3 (the monitor's picture) or square")
        ->check(CLI::IsMember({"4:3", "square"}))
        ->capture_default_str();
    CLI::Option* record = app.add_option(
        "--record", o.record, "Record the show through ffmpeg to FILE: .mkv (lossless 640x400, 70 fps), "
                              ".mp4 (1600x1200, 60 fps) or .gif; implies --virtual-time");
    // Excluding the other option makes CLI11 refuse a command line that names both.
    app.add_option("--record-dir", o.record_dir,
                   "Record the show as numbered 640x400 PNG frames into DIR (no ffmpeg needed)")
        ->excludes(record);
    try {
        app.parse(argc, argv);
        // The text alone cannot tell a typed "auto" from the default, so the count is taken, and
        // before the recording rule below needs it.
        o.display_given = display->count() > 0;
        if (!o.record.empty() && !has_video_ending(o.record)) {
            // A ValidationError is a ParseError, so these later checks end in the same handler as
            // CLI11's own.
            throw CLI::ValidationError("--record", "\"" + o.record + "\" does not end in .mkv, .mp4 or .gif");
        }
        if (!o.record.empty() || !o.record_dir.empty()) {
            o.virtual_time = true;
            if (!o.display_given) o.display = "none";
        }
        if (!keys.empty()) {
            const std::string error = parse_key_script(keys, o.keys);
            if (!error.empty()) throw CLI::ValidationError("--keys", error);
        }
        // An empty string counts as not given; parse_times would refuse it as one empty item.
        if (!screenshots.empty()) {
            const std::string error = parse_times(screenshots, o.screenshots_ms);
            if (!error.empty()) throw CLI::ValidationError("--screenshot", error);
        }
    } catch (const CLI::Success& e) {  // --help, --version
        // Success derives from ParseError, so it has to be caught first, or --help would end as an
        // error.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Printed here and not through app.exit, which would return CLI11's own number for the
        // kind of error.
        std::fprintf(stderr, "velkorin: %s\n", e.what());
        return 2;
    }
    return -1;
}
