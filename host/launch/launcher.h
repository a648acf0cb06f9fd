// velkorin: opens the show session (host/session) from the options, chooses
// the front-end (window, terminal or none) and the recorder, wires them to
// the session and runs the show. Returns the exit code.
#pragma once
#include "host/launch/options.h"
#include "platform/exit_codes.h"


int run_launcher(const LauncherOptions& options);
