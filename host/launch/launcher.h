// velkorin: builds the machine, makes the player resident, picks the clock,
// the front-end (window, terminal or none) and the recorder, and runs the intro on
// them. Returns the exit code.
#pragma once
#include "host/launch/options.h"
#include "platform/exit_codes.h"


int run_launcher(const LauncherOptions& options);
