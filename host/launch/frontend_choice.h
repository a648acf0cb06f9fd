// Which front-end shows the show: --display's choice, or with auto a window
// when a display is named, else the terminal when this is one, else none.
#pragma once
#include <functional>
#include <memory>

#include "host/launch/options.h"
#include "host/screen/frontend.h"
#include "host/session/show_session.h"

struct ChosenFrontend {
    std::unique_ptr<Frontend> frontend;  // null when the one named cannot be opened (message printed)
    bool takes_keys = false;             // a window or a terminal: a person can press keys
    int failure = 0;                     // the exit code when frontend is null
};

// On the session's machine, its keys through the session; closing the window
// ends the show at once, through the intro's own shutdown, with exit code 0.
ChosenFrontend choose_frontend(ShowSession& session, const LauncherOptions& options);
