// A front-end reads the machine the way a monitor does, at its own refresh,
// and feeds it what a keyboard would. The launcher calls it at every main
// loop heartbeat (port 60h read) and once after the guest has ended.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/screen/show_controls.h"
#include "platform/machine.h"

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual void heartbeat() = 0;
    // About a refresh while the show is held still (paused): the keys
    // taken, the picture shown again with the display over it. True when
    // the host's scheduled events go on with the wall clock meanwhile; false
    // when they wait with the machine.
    virtual bool held();
    // The machine's time has jumped (a seek's arrival) or stood (a pause):
    // a front-end that holds it to the wall clock begins again from now.
    virtual void time_moved() {}
    // The viewer's controls: the keys that stand for them go there, not to
    // the emulated keyboard (but in the crash report, which takes every key).
    void set_controls(ShowControls* controls) { controls_ = controls; }
    // After the program's exit: a window keeps the last screen up.
    virtual void finish() {}
    // The last scripted key has been released: a window holds the end screen
    // for a person, not for a script.
    virtual void script_done() {}

protected:
    ShowControls* controls_ = nullptr;
};

// No picture. In real time it still paces the guest to 70 Hz whenever a
// main-loop iteration has changed video memory, so an unseen show does not
// spin a core.
std::unique_ptr<Frontend> make_headless_frontend(pc::Machine& machine);
