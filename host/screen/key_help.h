// The viewer's keys in one table, for --help and the README alike: each row
// the keys as a person names them and what they do where. A row's help is
// lines of at most 54 columns split by '\n', as an option's help is.
#pragma once

struct KeyHelp {
    const char* keys;
    const char* help;
};

inline constexpr KeyHelp KEY_HELP[] = {
    {"Escape", "end the show (the intro's own key)"},
    {"Alt+Enter, F11", "full screen on and off (window; on the page F11 or\na double click)"},
    {"Ctrl+F5", "save a screenshot in --screenshot-dir (window); where\nit went is said on standard error and in the title"},
    {"Print Screen", "the crash report (window; the window manager may\nkeep the key for itself)"},
    {"F12", "Print Screen in the terminal and on the page, which\nget no Print Screen key"},
    {"C, T", "in the crash report: C continues, T or any other key\nends the program with 0"},
    {"any key", "end the held end screen (window)"},
    {"Ctrl+C", "end at once (terminal; exit code 130)"},
};
