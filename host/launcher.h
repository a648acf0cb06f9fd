// velkorin: builds the machine, makes the player resident, picks the clock
// and the front-end, and runs the intro on them. Returns the exit code.
#pragma once
#include "host/options.h"

int run_launcher(const LauncherOptions& options);
