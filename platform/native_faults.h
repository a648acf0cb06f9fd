// Real faults of the program's native code taken as CPU events (Linux on
// x86-64): SIGFPE from an integer division → vector 0, SIGTRAP from a single
// step → 1 or a breakpoint → 3, SIGILL → 6. A fault is taken only on the
// thread that runs the program, while the program's own code runs (not the
// platform's or the host's) and while the vector holds one of the program's
// routines; any other keeps the action it had, so the process dies where it
// really failed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

// Elsewhere (wasm) nothing is caught: no native code faults there, and the
// raised events 0, 3 and 6 are taken as events like any other.
#if defined(__x86_64__) && defined(__linux__)
#define PC_NATIVE_FAULTS 1
#else
#define PC_NATIVE_FAULTS 0
#endif

namespace pc {

class Machine;

// Catches the program's native faults on this thread for its lifetime
// (Machine::run_program holds one); the signals' earlier actions come back
// when it ends.
class CaughtNativeFaults {
public:
    explicit CaughtNativeFaults(Machine& machine);
    ~CaughtNativeFaults();
    CaughtNativeFaults(const CaughtNativeFaults&) = delete;
    CaughtNativeFaults& operator=(const CaughtNativeFaults&) = delete;
};
// Whether native faults are caught on the calling thread now.
bool native_faults_caught();

// Length of the faulting instruction at code when it is one that resumes
// after itself (DIV or IDIV, UD2, UD1, UD0, with prefixes), else 0.
std::size_t faulting_instruction_length(const std::uint8_t* code);

// The address at which native code is shown, with its next seven bytes
// copied there in memory: PROGRAM_CODE_SEGMENT and the low 16 bits of the
// code's offset in the program. Null code is shown at offset 0 (and all code
// where faults are not caught: there is no return address to go by).
FarPtr show_program_code(Memory& memory, const void* native);

// The registers a fault site loads before its instruction, so a report of
// it is the same on every run.
#define PC_FAULT_SITE_EAX 0x0000ABCD
#define PC_FAULT_SITE_EBX 0x12345678
#define PC_FAULT_SITE_EDX 0x9ABCDEF0
#define PC_FAULT_SITE_ESI 0x13579BDF
#define PC_FAULT_SITE_EDI 0x2468ACE0
#define PC_FAULT_SITE_EBP 0x600D0000
constexpr std::uint32_t FAULT_SITE_EAX = PC_FAULT_SITE_EAX;
constexpr std::uint32_t FAULT_SITE_EBX = PC_FAULT_SITE_EBX;
constexpr std::uint32_t FAULT_SITE_ECX = 0;  // the divisor
constexpr std::uint32_t FAULT_SITE_EDX = PC_FAULT_SITE_EDX;
constexpr std::uint32_t FAULT_SITE_ESI = PC_FAULT_SITE_ESI;
constexpr std::uint32_t FAULT_SITE_EDI = PC_FAULT_SITE_EDI;
constexpr std::uint32_t FAULT_SITE_EBP = PC_FAULT_SITE_EBP;

// Whether a raised event n runs a real faulting instruction: 0 (an unsigned
// division by zero), 3 (INT3) and 6 (UD2). The others have no cause in
// 64-bit code that a program would meet; where faults are not caught, none.
bool has_fault_site(std::uint8_t n);
// Runs the real faulting instruction of n (those above, and for 1 the trap
// flag set before one more instruction); other n do nothing. Without a
// handler that resumes it, the process ends there.
void run_fault_site(std::uint8_t n);

}  // namespace pc
