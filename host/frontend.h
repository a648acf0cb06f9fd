// A front-end reads the machine the way a monitor does, at its own refresh,
// and feeds it what a keyboard would. The launcher calls it at every main
// loop heartbeat (port 60h read) and once after the guest has ended.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine.h"

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual void heartbeat() = 0;
    // After the program's exit: a window keeps the last screen up.
    virtual void finish() {}
    // The last scripted key has been released: a window holds the end screen
    // for a person, not for a script.
    virtual void script_done() {}
};

// No picture. In real time it still paces the guest to 70 Hz whenever a
// main-loop iteration has changed video memory, so an unseen show does not
// spin a core.
std::unique_ptr<Frontend> make_headless_frontend(pc::Machine& machine);

struct WindowSettings {
    bool fullscreen = false;
    std::uint32_t scale = 3;     // initial size: scale × 320 × 240 (× 200 with square pixels)
    bool square_pixels = false;  // 320 × 200 at 16:10 instead of the monitor's 4:3
    std::string screenshot_dir = ".";  // where Ctrl+F5 writes
};

// Whether a display server is named in the environment ($DISPLAY or
// $WAYLAND_DISPLAY); a window may still fail to open on it.
bool display_named();

// The SDL2 window. Null, with the reason in error, when no window opens.
// Closing the window ends the program at once through the intro's shutdown,
// with exit code 0.
std::unique_ptr<Frontend> make_window_frontend(pc::Machine& machine, const WindowSettings& settings,
                                               std::string& error);
