// The viewer's keys in one table, for --help and the README alike: each row
// the keys as a person names them and what they do where. A row's help is
// lines of at most 54 columns split by '\n', as an option's help is.
#pragma once

struct KeyHelp {
    const char* keys;
    const char* help;
    const char* shown = nullptr;  // the viewer's controls: what their help over the picture says
};

inline constexpr KeyHelp KEY_HELP[] = {
    {"Escape", "end the show (the intro's own key)", "end the show"},
    {"Alt+Enter, F11", "full screen on and off (window; on the page F11 or\na double click)"},
    {"Ctrl+F5", "save a screenshot in --screenshot-dir (window); where\nit went is said on standard error and in the title"},
    {"Print Screen", "the crash report (window; the window manager may\nkeep the key for itself)"},
    {"F12", "Print Screen in the terminal and on the page, which\nget no Print Screen key"},
    {"C, T", "in the crash report: C continues, T or any other key\nends the program with 0"},
    {"Space, K", "pause and resume", "pause / resume"},
    {"Left, Right", "5 s back, forward", "5 s back, forward"},
    {"J, L", "10 s back, forward", "10 s back, forward"},
    {"PgUp, PgDn", "the previous, the next scene (Ctrl+Left and\nCtrl+Right too)", "previous, next scene"},
    {"Home, End", "the start, the finale", "the start, the finale"},
    {"0-9", "that tenth of the show", "a tenth of the show"},
    {"comma, full stop", "while paused: a frame back, forward", "a frame back, forward"},
    {"[, ]", "slower, faster: 0.25, 0.5, 1 or 2 times", "slower, faster"},
    {"M", "mute and unmute", "mute"},
    {"F1, ?", "these keys over the picture", "this help"},
    {"any key", "end the held end screen (window; a seek's key brings\nthe show back instead)"},
    {"Ctrl+C", "end at once (terminal; exit code 130)"},
};
