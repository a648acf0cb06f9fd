// The signal handler that turns a native fault of the program into a CPU
// event, the decoder of the instructions it resumes after, and the fault
// sites: a few real faulting instructions with known registers.
#include "platform/native_faults.h"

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

// Length of a ModR/M operand (the ModR/M byte itself included) in 32- or
// 64-bit addressing.
std::size_t modrm_length(const std::uint8_t* modrm) {
    const unsigned mod = *modrm >> 6, rm = *modrm & 7u;
    if (mod == 3) return 1;
    std::size_t length = 1;
    unsigned base = rm;
    if (rm == 4) {
        ++length;
        base = modrm[1] & 7u;
    }
    if (mod == 1) return length + 1;
    if (mod == 2 || (mod == 0 && base == 5)) return length + 4;
    return length;
}

bool is_prefix(std::uint8_t b) {
    switch (b) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:
    case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3: return true;
    default: return false;
    }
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

std::size_t faulting_instruction_length(const std::uint8_t* code) {
    std::size_t i = 0;
    while (i < 14 && is_prefix(code[i])) ++i;
    if ((code[i] & 0xF0) == 0x40) ++i;  // REX
    const std::uint8_t op = code[i];
    if (op == 0xF6 || op == 0xF7) {
        const unsigned reg = (code[i + 1] >> 3) & 7u;
        return reg == 6 || reg == 7 ? i + 1 + modrm_length(code + i + 1) : 0;
    }
    if (op != 0x0F) return 0;
    switch (code[i + 1]) {
    case 0x0B: return i + 2;                                  // UD2
    case 0xB9: case 0xFF: return i + 2 + modrm_length(code + i + 2);  // UD1, UD0
    default: return 0;
    }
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
