// A booted PC, on virtual time unless told otherwise, attached for the
// guest's calls, for tests that run intro routines on it.
#pragma once
#include <memory>

#include "platform/machine.h"

template <class ClockType>
struct BasicGuestMachine {
    ClockType clock;
    std::unique_ptr<pc::Machine> owned = std::make_unique<pc::Machine>(clock);  // 1 MiB: not on the stack
    pc::Machine& machine = *owned;
    BasicGuestMachine() {
        pc::boot(machine);
        pc::attach(&machine);
    }
    ~BasicGuestMachine() { pc::attach(nullptr); }
    BasicGuestMachine(const BasicGuestMachine&) = delete;
    BasicGuestMachine& operator=(const BasicGuestMachine&) = delete;
};

using GuestMachine = BasicGuestMachine<pc::VirtualClock>;  // at 70 frames a second
