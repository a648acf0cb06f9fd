// The SDL2 window front-end: the machine's screen scaled sharp, its keys from
// the window's keyboard.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/screen/frontend.h"

struct WindowSettings {
    bool fullscreen = false;
    std::uint32_t scale = 3;     // initial size: scale × 320 × 240 (× 200 with square pixels)
    bool square_pixels = false;  // 320 × 200 at 16:10 instead of the monitor's 4:3
    std::string screenshot_dir = ".";  // where Ctrl+F5 writes
    // What closing the window does (at a heartbeat, a safe point): the
    // guest's shutdown and the end of the program.
    std::function<void()> on_close;
    // Keys come from a script, which ends the end screen's hold with its
    // last release; else a person ends it, or 30 s without input does.
    bool scripted = false;
    // Where the window's key bytes go: the show session's one door to the
    // keyboard, and its door for a person's keys, which holds a release
    // until the machine has read its press.
    std::function<void(std::uint8_t)> key;
    std::function<void(std::uint8_t)> live_key;
};

// Whether a display server is named in the environment ($DISPLAY or
// $WAYLAND_DISPLAY); a window may still fail to open on it.
bool display_named();

// The SDL2 window. Null, with the reason in error, when no window opens.
// Closing the window runs settings.on_close.
std::unique_ptr<Frontend> make_window_frontend(pc::Machine& machine, const WindowSettings& settings,
                                               std::string& error);
