// The window's input: its events pumped and answered. Keys become set-1
// scan codes for the keyboard controller, except the window's own (Alt+Enter
// and F11 toggle full screen, Ctrl+F5 saves a screenshot), which the guest
// never sees; the pointer hides over a still picture; a close request is
// noted for the front-end to answer.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"

class WindowPresenter;

class WindowInput {
public:
    // Key bytes go to key, the session's door for live keys.
    WindowInput(pc::Machine& machine, WindowPresenter& presenter, std::string screenshot_dir,
                std::function<void(std::uint8_t)> key);

    // Answers every event waiting, and hides a pointer left still.
    void pump();
    // The pointer counts as just moved (the window has just been shown).
    void start();

    bool close_requested() const { return close_requested_; }
    std::uint64_t close_requested_ns() const { return close_requested_ns_; }
    // Whether a key has been pressed since the last forget_keys().
    bool key_pressed() const { return key_pressed_; }
    void forget_keys() { key_pressed_ = false; }
    // The last key or pointer movement, and a moment to count from instead.
    std::uint64_t input_ns() const { return input_ns_; }
    void set_input_ns(std::uint64_t t) { input_ns_ = t; }

private:
    void handle(const SDL_Event& event);
    void request_close();
    void pointer_moved();
    void show_pointer(bool shown);
    void key_down(const SDL_KeyboardEvent& key);
    void key_up(const SDL_KeyboardEvent& key);
    void release_all_keys();
    void feed(SDL_Scancode code, bool released);
    void save_screenshot_here();

    pc::Machine& machine_;
    WindowPresenter& presenter_;
    std::string screenshot_dir_;
    bool pointer_shown_ = true;
    std::uint64_t pointer_moved_ns_ = 0;
    bool close_requested_ = false;
    std::uint64_t close_requested_ns_ = 0;
    bool key_pressed_ = false;
    std::uint64_t input_ns_ = 0;  // the last key or pointer movement
    std::array<bool, SDL_NUM_SCANCODES> down_{};
    std::array<bool, SDL_NUM_SCANCODES> swallowed_{};
    std::function<void(std::uint8_t)> key_;
};
