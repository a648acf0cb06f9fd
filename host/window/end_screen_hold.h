// The window after the program's end: the final screen held.
#pragma once

#include "host/screen/show_controls.h"
#include "platform/machine.h"

class WindowInput;
class WindowPresenter;

// Holds the final screen until a key or the close button, or in a scripted
// run until its last key is done (script_done turns true meanwhile). Held
// for a person, the title says so, and the hold ends by itself after a while
// without input.
// A seek from the end screen (controls wants the program) ends the hold too.
void hold_end_screen(pc::Machine& machine, WindowPresenter& presenter, WindowInput& input, bool scripted,
                     const bool& script_done, const ShowControls* controls);
