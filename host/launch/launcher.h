// velkorin: builds the machine, makes the player resident, picks the clock,
// the front-end (window, terminal or none) and the recorder, and runs the intro on
// them. Returns the exit code.
#pragma once
#include "host/launch/options.h"

// Exit codes of the launcher's own failures (the intro's are 0 and 19; 2 is a bad option).
constexpr int EXIT_HOST_FAILURE = 1;  // no ffmpeg for --record, a recording or a screenshot that failed
constexpr int EXIT_NO_WINDOW = 3;     // --display window or terminal, and it could not be opened
// A recording broken off by a signal ends with 128 + the signal's number.

int run_launcher(const LauncherOptions& options);
