// Which front-end shows the show: --display's choice, or with auto a window
// when a display is named, else the terminal when this is one, else none.
#pragma once
#include <functional>
#include <memory>

#include "host/launch/options.h"
#include "host/screen/frontend.h"
#include "platform/machine.h"

struct ChosenFrontend {
    std::unique_ptr<Frontend> frontend;  // null when the one named cannot be opened (message printed)
    bool takes_keys = false;             // a window or a terminal: a person can press keys
    int failure = 0;                     // the exit code when frontend is null
};

// on_close: what closing the window does.
ChosenFrontend choose_frontend(pc::Machine& machine, const LauncherOptions& options, std::function<void()> on_close);
