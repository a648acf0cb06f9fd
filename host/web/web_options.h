// The web program's command line: the show's options, as the native program
// takes them (host/session/show_options.h), and the web's own: --page (hand
// the frames and sound to the page), --query Q (the page's query, its
// parameters read as these options: "?start-order=20&mute"), --aspect (the
// page's pixel shape, which the page applies) and, under node,
// --sound-out FILE (the samples the page would get, raw s16).
#pragma once
#include <cstdio>
#include <string>

#include "host/session/show_options.h"

struct WebOptions : ShowOptions {
    bool page = false;
    std::string sound_out;
};

// The module the page plays when its query names none (nor order-ms=).
constexpr const char* PAGE_MODULE = "/data/morvtune.mod";

// Returns -1 to go on, or the exit code to end with (one line on err).
int parse_web_options(int argc, const char* const argv[], WebOptions& options, std::FILE* out, std::FILE* err);
