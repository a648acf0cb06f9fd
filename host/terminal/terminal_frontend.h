// The terminal front-end: the screen drawn in the terminal the program runs
// in (over SSH as well), through the cell encoder, at most fps frames a
// second and no faster than the terminal takes them; keys typed there go to
// the keyboard controller as set-1 scan codes, each released a moment after
// its press since a terminal reports no releases.
#pragma once
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "host/terminal/cell_encoder.h"
#include "host/screen/frontend.h"

struct TerminalSettings {
    ColourForm colours = ColourForm::true_colour;
    std::uint32_t fps = 30;
    bool ask_colours = false;  // the terminal's own answer instead of colours
    bool verbose = false;      // say which colours and why
    // Where the terminal's key bytes go: the show session's one door to the keyboard.
    std::function<void(std::uint8_t)> key;
};

// Whether standard input and output are both a terminal.
bool terminal_attached();

// Null, with the reason in error, when there is no terminal to draw in.
std::unique_ptr<Frontend> make_terminal_frontend(pc::Machine& machine, const TerminalSettings& settings,
                                                 std::string& error);
