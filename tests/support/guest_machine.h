// A booted PC on virtual time, attached for the guest's calls, for tests that
// run intro routines on it.
#pragma once
#include <memory>

#include "platform/machine.h"

struct GuestMachine {
    pc::VirtualClock clock{70};
    std::unique_ptr<pc::Machine> owned = std::make_unique<pc::Machine>(clock);  // 1 MiB: not on the stack
    pc::Machine& machine = *owned;
    GuestMachine() {
        pc::boot(machine);
        pc::attach(&machine);
    }
    ~GuestMachine() { pc::attach(nullptr); }
    GuestMachine(const GuestMachine&) = delete;
    GuestMachine& operator=(const GuestMachine&) = delete;
};
