// How many colours the terminal shows, from its own answers: $COLORTERM,
// tmux's word on the terminal it draws on (its RGB feature, which Tc in
// terminal-overrides sets too), else the terminal asked itself (XTGETTCAP
// for RGB and Tc, answered before the device attributes every terminal
// gives). Xterm's 256 colours when none says 24-bit.
#pragma once
#include <string>

#include "host/terminal/cell_encoder.h"

class TerminalSession;

struct ColourDepth {
    ColourForm form = ColourForm::palette_256;
    std::string why;  // what said so, for --verbose
};

// Before the session is open: what the environment and tmux say, if they say.
bool colour_depth_announced(ColourDepth& depth);
// With the session open: the terminal's own answer, or 256 colours when it
// gives none. Reads the terminal for at most QUERY_LIMIT_NS.
ColourDepth ask_colour_depth(const TerminalSession& session);
