// The machine's own helper for the routines it enters as a CPU does: the
// interrupt flag and the handler depth come back however the routine is left.
#pragma once

namespace pc {

// Puts a flag back on the way out of a routine, however it is left: an exit
// of the program from inside an interrupt routine must not leave the
// machine with interrupts disabled.
class HandlerScope {
public:
    HandlerScope(bool& flag, int& depth) : flag_(flag), saved_(flag), depth_(depth) { ++depth_; }
    // On a normal return the flag becomes this instead (what an IRET pops).
    void leave_with(bool value) { saved_ = value; }
    ~HandlerScope() {
        flag_ = saved_;
        --depth_;
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    bool& flag_;
    bool saved_;
    int& depth_;
};

}  // namespace pc
