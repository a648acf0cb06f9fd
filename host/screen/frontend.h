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
