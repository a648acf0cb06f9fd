// The machine's own helpers for the routines it enters as a CPU does: the
// interrupt flag and the depths it keeps come back however a routine is left.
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

// Sets a depth for the extent of a scope and puts the old one back.
struct DepthAs {
    int& depth;
    int saved;
    DepthAs(int& d, int value) : depth(d), saved(d) { depth = value; }
    ~DepthAs() { depth = saved; }
    DepthAs(const DepthAs&) = delete;
    DepthAs& operator=(const DepthAs&) = delete;
};

}  // namespace pc
