// A booted PC on virtual time, attached for the guest's calls, for tests that
// run intro routines on it.
#pragma once
#include "platform/machine.h"

struct GuestMachine {
    pc::VirtualClock clock{70};
    pc::Machine machine{clock};
    GuestMachine() {
        pc::boot(machine);
        pc::attach(&machine);
    }
    ~GuestMachine() { pc::attach(nullptr); }
    GuestMachine(const GuestMachine&) = delete;
    GuestMachine& operator=(const GuestMachine&) = delete;
};
