// The signal handler that turns a native fault of the program into a CPU
// event, and the fault sites: a few real faulting instructions with known
// registers (x86-64 Linux; native_faults_events.cpp elsewhere).
#include "platform/native_faults.h"

#if PC_NATIVE_FAULTS

#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include <array>
#include <cstring>

#include "platform/machine.h"

extern "C" {
// Where the linker put the start of the program's image.
extern const char __executable_start;
void orrow_fault_site_divide();
void orrow_fault_site_step();
void orrow_fault_site_breakpoint();
void orrow_fault_site_invalid();
}

// Each site loads the registers of the report, runs its instruction and
// returns with the caller's registers as they were.
#define PC_STR2(x) #x
#define PC_STR(x) PC_STR2(x)
#define PC_FAULT_SITE(name, instruction)                      \
    ".globl " name "\n.type " name ", @function\n" name ":\n" \
    "    push %rbx\n"                                         \
    "    push %rbp\n"                                         \
    "    mov $" PC_STR(PC_FAULT_SITE_EAX) ", %eax\n"          \
    "    mov $" PC_STR(PC_FAULT_SITE_EBX) ", %ebx\n"          \
    "    xor %ecx, %ecx\n"                                    \
    "    mov $" PC_STR(PC_FAULT_SITE_EDX) ", %edx\n"          \
    "    mov $" PC_STR(PC_FAULT_SITE_ESI) ", %esi\n"          \
    "    mov $" PC_STR(PC_FAULT_SITE_EDI) ", %edi\n"          \
    "    mov $" PC_STR(PC_FAULT_SITE_EBP) ", %ebp\n"          \
    instruction                                               \
    "    pop %rbp\n"                                          \
    "    pop %rbx\n"                                          \
    "    ret\n"                                               \
    ".size " name ", .-" name "\n"

asm(".text\n"
    PC_FAULT_SITE("orrow_fault_site_divide", "    div %ecx\n")
    // The trap comes after the instruction that follows the POPF.
    PC_FAULT_SITE("orrow_fault_site_step", "    pushfq\n    orl $0x100, (%rsp)\n    popfq\n    nop\n    nop\n")
    PC_FAULT_SITE("orrow_fault_site_breakpoint", "    int3\n")
    PC_FAULT_SITE("orrow_fault_site_invalid", "    ud2\n"));

namespace pc {

namespace {

constexpr std::uint8_t VECTOR_DIVIDE = 0, VECTOR_STEP = 1, VECTOR_BREAKPOINT = 3, VECTOR_INVALID = 6;
constexpr std::uint16_t NATIVE_TRAP_FLAG = 0x100;
constexpr int CAUGHT_SIGNALS[] = {SIGFPE, SIGTRAP, SIGILL};
constexpr std::size_t SHOWN_CODE_BYTES = 7;

Machine* catching_machine = nullptr;
pthread_t program_thread{};
std::array<struct sigaction, NSIG> earlier_actions{};

// The vector of a fault the kernel reports, or -1 for a signal that some
// code sent or a fault that has no vector (a floating-point exception).
int vector_of(int signal, const siginfo_t& info) {
    switch (signal) {
    case SIGFPE: return info.si_code == FPE_INTDIV || info.si_code == FPE_INTOVF ? VECTOR_DIVIDE : -1;
    case SIGTRAP:
        if (info.si_code == TRAP_TRACE) return VECTOR_STEP;
        // INT3 is reported by the kernel itself, a debug-register hit as a breakpoint.
        return info.si_code == SI_KERNEL || info.si_code == TRAP_BRKPT ? VECTOR_BREAKPOINT : -1;
    case SIGILL: return info.si_code > 0 ? VECTOR_INVALID : -1;
    default: return -1;
    }
}

std::uint32_t low32(greg_t r) { return static_cast<std::uint32_t>(r); }

void on_native_fault(int signal, siginfo_t* info, void* context) {
    auto& gregs = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const int n = vector_of(signal, *info);
    Machine* machine = catching_machine;
    if (n >= 0 && machine && pthread_equal(pthread_self(), program_thread) &&
        machine->takes_native_fault(static_cast<std::uint8_t>(n))) {
        Regs regs;
        regs.eax = low32(gregs[REG_RAX]);
        regs.ebx = low32(gregs[REG_RBX]);
        regs.ecx = low32(gregs[REG_RCX]);
        regs.edx = low32(gregs[REG_RDX]);
        regs.esi = low32(gregs[REG_RSI]);
        regs.edi = low32(gregs[REG_RDI]);
        regs.ebp = low32(gregs[REG_RBP]);
        regs.esp = low32(gregs[REG_RSP]);
        regs.flags = static_cast<std::uint16_t>(gregs[REG_EFL]);
        const auto* code = reinterpret_cast<const std::uint8_t*>(gregs[REG_RIP]);
        const std::uint16_t moved = machine->native_fault(static_cast<std::uint8_t>(n), regs, code);
        // A handler that skips the instruction skips all of it, not one byte
        // into it; a trap or breakpoint already stands after its instruction.
        if (moved != 0) {
            const std::size_t whole = faulting_instruction_length(code);
            gregs[REG_RIP] += static_cast<greg_t>(whole != 0 ? whole : moved);
        }
        // A continue after a single step goes on, rather than trapping again
        // at the very next instruction.
        if (n == VECTOR_STEP) gregs[REG_EFL] &= ~static_cast<greg_t>(NATIVE_TRAP_FLAG);
        return;
    }
    // Not ours: the earlier action takes it, as if we had never been here.
    // A fault repeats when its instruction runs again; a trap does not.
    sigaction(signal, &earlier_actions[static_cast<std::size_t>(signal)], nullptr);
    if (signal == SIGTRAP) raise(SIGTRAP);
}

}  // namespace

CaughtNativeFaults::CaughtNativeFaults(Machine& machine) {
    catching_machine = &machine;
    program_thread = pthread_self();
    struct sigaction action {};
    action.sa_sigaction = on_native_fault;
    action.sa_flags = SA_SIGINFO;  // the signal stays blocked while its report runs
    sigemptyset(&action.sa_mask);
    for (const int signal : CAUGHT_SIGNALS)
        sigaction(signal, &action, &earlier_actions[static_cast<std::size_t>(signal)]);
}

CaughtNativeFaults::~CaughtNativeFaults() {
    for (const int signal : CAUGHT_SIGNALS)
        sigaction(signal, &earlier_actions[static_cast<std::size_t>(signal)], nullptr);
    catching_machine = nullptr;
}

bool native_faults_caught() {
    return catching_machine != nullptr && pthread_equal(pthread_self(), program_thread);
}

FarPtr show_program_code(Memory& memory, const void* native) {
    if (!native) return FarPtr{0, PROGRAM_CODE_SEGMENT};
    const auto offset = reinterpret_cast<std::uintptr_t>(native) -
                        reinterpret_cast<std::uintptr_t>(&__executable_start);
    const FarPtr at{static_cast<std::uint16_t>(offset), PROGRAM_CODE_SEGMENT};
    const auto* bytes = static_cast<const std::uint8_t*>(native);
    for (std::size_t i = 0; i < SHOWN_CODE_BYTES; ++i)
        memory.write8(FarPtr{static_cast<std::uint16_t>(at.offset + i), at.segment}.linear(), bytes[i]);
    return at;
}

bool has_fault_site(std::uint8_t n) { return n == VECTOR_DIVIDE || n == VECTOR_BREAKPOINT || n == VECTOR_INVALID; }

void run_fault_site(std::uint8_t n) {
    switch (n) {
    case VECTOR_DIVIDE: orrow_fault_site_divide(); break;
    case VECTOR_STEP: orrow_fault_site_step(); break;
    case VECTOR_BREAKPOINT: orrow_fault_site_breakpoint(); break;
    case VECTOR_INVALID: orrow_fault_site_invalid(); break;
    default: break;
    }
}

}  // namespace pc

#endif  // PC_NATIVE_FAULTS
