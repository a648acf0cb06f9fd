// CPU events: the frame the CPU pushes, events raised by the host and taken
// at a safe point, and the program run with its native faults caught.
#include <csetjmp>

#include "platform/handler_scope.h"
#include "platform/machine.h"
#include "platform/native_faults.h"

namespace pc {

// Only the outermost entry records the address, so nested platform calls keep the place where the
// program itself left off, which program_point() relies on.
void Machine::enter_platform(const void* return_address) {
    if (platform_depth_++ == 0) program_return_address_ = return_address;
}

void Machine::leave_platform() { --platform_depth_; }

// Only the low 16 bits of ESP move, as on a 16-bit stack: SP 0000h wraps to FFFEh and the upper
// half is preserved.
void Machine::push16(std::uint16_t value) {
    const auto sp = static_cast<std::uint16_t>(cpu_.esp - 2);
    cpu_.esp = (cpu_.esp & 0xFFFF0000u) | sp;
    memory.write16(FarPtr{sp, cpu_.ss}.linear(), value);
}

std::uint16_t Machine::pop16() {
    const auto sp = static_cast<std::uint16_t>(cpu_.esp);
    cpu_.esp = (cpu_.esp & 0xFFFF0000u) | static_cast<std::uint16_t>(sp + 2);
    return memory.read16(FarPtr{sp, cpu_.ss}.linear());
}

// Runs the handler of vector n as if the CPU had stopped at `at`, and returns the frame it leaves
// on the guest stack, which it may have edited. During another event no handler runs and the frame
// comes back unchanged.
IretFrame Machine::cpu_event(std::uint8_t n, const Regs& context, FarPtr at) {
    // The live interrupt flag is interrupts_enabled_, so it replaces whatever the context's flags
    // hold.
    const auto flags = static_cast<std::uint16_t>((context.flags & ~FLAG_INTERRUPT) |
                                                  (interrupts_enabled_ ? FLAG_INTERRUPT : 0));
    if (in_cpu_event()) return IretFrame{at.offset, at.segment, flags};
    const Regs outer = cpu_;
    HandlerScope iret(interrupts_enabled_, handler_depth_);
    const DepthAs event(cpu_event_depth_, cpu_event_depth_ + 1);
    // Flags, CS, IP is the order an interrupt pushes, leaving IP lowest for the pops below.
    push16(flags);
    push16(at.segment);
    push16(at.offset);
    const std::uint32_t sp = cpu_.esp;
    cpu_ = context;
    cpu_.cs = at.segment;
    cpu_.ss = outer.ss;
    cpu_.esp = sp;
    cpu_.flags = static_cast<std::uint16_t>(flags & ~(FLAG_INTERRUPT | FLAG_TRAP));
    interrupts_enabled_ = false;
    call_routine(memory.vector(n), cpu_, 0);
    // The handler's registers are its own business; its IRET pops the frame
    // at the stack pointer it left.
    cpu_.esp = sp;
    IretFrame frame;
    frame.ip = pop16();
    frame.cs = pop16();
    frame.flags = pop16();
    cpu_ = outer;
    // The popped flag decides, so a handler can change the interrupt state by editing its frame.
    iret.leave_with((frame.flags & FLAG_INTERRUPT) != 0);
    return frame;
}

void Machine::raise_cpu_event(std::uint8_t n) {
    if (in_cpu_event()) return;
    if (raised_count_ < raised_.size()) raised_[raised_count_++] = n;
}

// The caller must have checked that an event is queued. It leaves the queue before its handler
// runs, so safe points inside the handler cannot deliver it again.
void Machine::deliver_raised_event() {
    const std::uint8_t n = raised_[0];
    --raised_count_;
    for (std::size_t i = 0; i < raised_count_; ++i) raised_[i] = raised_[i + 1];
    if (run_fault_site_for(n)) return;
    // A copy is needed because cpu_event takes its context by reference and changes cpu_ as it
    // works.
    const Regs context = cpu_;
    cpu_event(n, context, program_point());
}

FarPtr Machine::program_point() { return show_program_code(memory, program_return_address_); }

bool Machine::run_fault_site_for(std::uint8_t n) {
    if (!has_fault_site(n) || !program_running_ || !native_faults_caught() || !holds_program_routine(n))
        return false;
    // The site stands for a faulting instruction of the program itself.
    const DepthAs program(platform_depth_, 0);
    run_fault_site(n);
    return true;
}

// Returns how far the handler moved IP: a handler that adds 2 to the saved IP yields 2, and one
// that leaves it alone yields 0.
std::uint16_t Machine::native_fault(std::uint8_t n, const Regs& context, const std::uint8_t* code) {
    const FarPtr at = show_program_code(memory, code);
    const DepthAs fault(native_fault_depth_, native_fault_depth_ + 1);
    const IretFrame frame = cpu_event(n, context, at);
    return static_cast<std::uint16_t>(frame.ip - at.offset);
}

void Machine::end_program(std::uint8_t code) {
    if (native_fault_depth_ > 0) {
        // The code is stored first because the jump itself carries only the value 1. An exception
        // cannot be relied on to unwind through a signal handler, hence the jump.
        exit_code_ = code;
        siglongjmp(program_end_, 1);
    }
    throw ProgramExit{code};
}

// A jump out of a fault skips destructors, so the depths and flags that scopes would have restored
// are reset by hand.
void Machine::back_at_top_level() {
    interrupts_enabled_ = true;
    handler_depth_ = 0;
    cpu_event_depth_ = 0;
    platform_depth_ = 0;
    native_fault_depth_ = 0;
    raised_count_ = 0;
    running_events_ = false;
    previous_was_status_read_ = false;
    cpu_ = program_registers();
}

int Machine::run_program_body(void (*entry)()) {
    try {
        entry();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

int Machine::run_program(void (*entry)()) {
    const CaughtNativeFaults caught(*this);
    program_running_ = true;
    platform_depth_ = 0;
    // Nothing of this frame changes between here and a jump back.
    const int code = sigsetjmp(program_end_, 1) == 0 ? run_program_body(entry) : exit_code_;
    program_running_ = false;
    back_at_top_level();
    return code;
}

}  // namespace pc
