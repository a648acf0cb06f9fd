// The options of the show itself, the same for every front-end: the native
// program's command line, the web program's, and the page's query.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/session/key_script.h"
#include "host/session/option_table.h"

struct ShowOptions {
    std::uint32_t order_ms = 0;     // given: the timing-only song with orders this long
    std::uint32_t start_order = 0;
    std::string start;              // --start TIME: read against the song's scenes once it is loaded
    bool paused = false;            // begin paused
    std::string module;             // the module to play, over the configuration's
    bool mute = false;              // as /d:Silence
    int volume = -1;                // 0-127 over /v:, -1 when not given
    bool verbose = false;
    bool no_player = false;
    std::vector<ScriptedKey> keys;  // times from the first order shown
    std::vector<std::uint64_t> screenshots_ms;
};

std::span<const Option<ShowOptions>> show_option_table();

// The refusal of options that cannot go together, or an empty string.
Refusal show_options_conflict(const ShowOptions& options);

// How long after the show's end a scripted key or a screenshot may still be
// asked for (the end screen is held for a while).
constexpr std::uint64_t LATE_TIME_MARGIN_MS = 60'000;

// The refusal of the first of an option's times later than show_ms plus the
// margin (times count from the first order shown), or an empty string.
std::string late_time_error(const char* option, const std::vector<std::uint64_t>& times_ms, std::uint64_t show_ms);
// The same for --keys, then --screenshot.
std::string late_key_time_error(const ShowOptions& options, std::uint64_t show_ms);
std::string late_show_time_error(const ShowOptions& options, std::uint64_t show_ms);
