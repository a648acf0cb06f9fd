// The launcher's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/key_script.h"

struct LauncherOptions {
    std::string display = "auto";  // auto, window, none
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
    std::vector<std::uint64_t> screenshots_ms;
    std::string screenshot_dir = ".";
    // Window.
    bool fullscreen = false;
    std::uint32_t scale = 3;        // initial window: scale × 320 × 240 (× 200 for square pixels)
    std::string aspect = "4:3";     // 4:3 or square
    // Recording: a video through ffmpeg, or numbered PNG frames.
    std::string record;
    std::string record_dir;
};

// Parses argv. Returns -1 to go on, or the exit code to end with at once
// (0 after --help or --version, 2 after a bad option, with its message printed).
// --record and --record-dir imply --virtual-time, and --display none unless
// a display was named.
int parse_options(int argc, char** argv, LauncherOptions& options);
