// The web program's command line, the page's query parameters passed on as
// the same options the native program takes (--start-order, --start, --paused, --mute,
// --volume, --order-ms, --no-player, --module, --screenshot), and the
// web's own: --page (hand the frames and sound to the page) and, under
// node, --sound-out FILE (the samples the page would get, raw s16).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A key of a script under node: its bytes pressed at t_ms of run time and
// released a keyboard's short hold later.
struct WebKey {
    std::uint64_t t_ms = 0;
    std::vector<std::uint8_t> make;
};

struct WebOptions {
    std::uint32_t start_order = 0;
    std::string start;   // --start TIME: seconds, m:ss.s or a scene
    bool paused = false;
    std::vector<WebKey> keys;  // --keys under node: the viewer's keys and Escape
    std::uint32_t order_ms = 0;  // given: the timing-only song with orders this long
    bool mute = false;
    int volume = -1;  // 0-127, -1 for the configuration's
    bool no_player = false;
    bool verbose = false;
    std::string module;
    bool page = false;
    std::vector<std::uint64_t> screenshots_ms;  // under node: each frame's checksum printed
    std::string sound_out;
};

// Returns -1 to go on, or the exit code to end with (one line on err).
int parse_web_options(int argc, const char* const argv[], WebOptions& options, std::FILE* err);
