// The vectors and their handlers. A handler keeps the interrupted code's
// registers on its stack, as the report reads them there: BP, then the
// eight general registers in PUSHAD order, then DS and ES.
#include "intro/crash/crash.h"
#include "platform/dos_calls.h"
#include "platform/pc.h"

CrashState crash_state;

namespace {

std::uint8_t* stack_at(const pc::Regs& r, std::uint16_t sp) { return pc::real_pointer(r.ss, sp); }

// Moves only the low half of ESP, as a real-mode push does: SP 0000h wraps to FFFEh and the upper
// half stays.
void push_word(pc::Regs& r, std::uint16_t value) {
    const auto sp = static_cast<std::uint16_t>(r.esp - 2);
    r.esp = (r.esp & 0xFFFF0000u) | sp;
    std::uint8_t* p = stack_at(r, sp);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t pop_word(pc::Regs& r) {
    const auto sp = static_cast<std::uint16_t>(r.esp);
    const std::uint8_t* p = stack_at(r, sp);
    r.esp = (r.esp & 0xFFFF0000u) | static_cast<std::uint16_t>(sp + 2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The high word goes first, so the dword lies in memory low word first; pop_dword therefore reads
// the low word first.
void push_dword(pc::Regs& r, std::uint32_t value) {
    push_word(r, static_cast<std::uint16_t>(value >> 16));
    push_word(r, static_cast<std::uint16_t>(value));
}

std::uint32_t pop_dword(pc::Regs& r) {
    const std::uint16_t low = pop_word(r);
    return low | (std::uint32_t{pop_word(r)} << 16);
}

std::uint16_t low_word(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// Vectors whose continue steps over the faulting instruction.
bool skips_instruction(int n) { return n == 0 || n == 6 || n == 7; }

constexpr std::uint16_t SAVED_IP_ABOVE_FRAME = 2;

// Lays out the frame that finish_crash_report reads relative to BP: old BP at F, the CPU's IP and
// CS at F+2 and F+4, then EAX at F-4 down to EDI at F-32. Changing a push here means changing the
// offsets there.
void handle_fault(int n) {
    pc::Regs& r = pc::cpu_registers();
    push_word(r, low_word(r.ebp));
    const std::uint16_t frame = low_word(r.esp);
    r.ebp = (r.ebp & 0xFFFF0000u) | frame;
    // Taken before the loop, so the stored ESP is the value before the first of the eight pushes,
    // as with PUSHAD.
    const std::uint32_t esp = r.esp;
    for (const std::uint32_t value : {r.eax, r.ecx, r.edx, r.ebx, esp, r.ebp, r.esi, r.edi}) push_dword(r, value);
    push_word(r, r.ds);
    push_word(r, r.es);
    r.ds = pc::PROGRAM_DATA_SEGMENT;

    begin_crash_report();
    const VectorLines& lines = vector_lines[static_cast<std::size_t>(n)];
    dos::print_string(lines.code.data());
    dos::print_string(lines.description.data());
    finish_crash_report();

    if (skips_instruction(n)) {
        std::uint8_t* ip = stack_at(r, static_cast<std::uint16_t>(frame + SAVED_IP_ABOVE_FRAME));
        // The bytes are joined before adding 1 so that a carry reaches the high one: 12FFh becomes
        // 1300h. The change is made on the stack because the interrupted code resumes from there.
        const auto next = static_cast<std::uint16_t>((ip[0] | (ip[1] << 8)) + 1);
        ip[0] = static_cast<std::uint8_t>(next);
        ip[1] = static_cast<std::uint8_t>(next >> 8);
    }
    // The pops mirror the pushes in reverse, leaving SP at the IP, CS and flags the CPU stacked.
    r.es = pop_word(r);
    r.ds = pop_word(r);
    r.edi = pop_dword(r);
    r.esi = pop_dword(r);
    r.ebp = pop_dword(r);
    pop_dword(r);  // ESP, as POPAD skips it
    r.ebx = pop_dword(r);
    r.edx = pop_dword(r);
    r.ecx = pop_dword(r);
    r.eax = pop_dword(r);
    // The EBP popped above has the frame address in its low half; the interrupted code's BP is the
    // word pushed first.
    r.ebp = (r.ebp & 0xFFFF0000u) | pop_word(r);
}

}  // namespace

// The CPU passes no vector number to a handler, so each vector gets its own instance with the
// number built in.
template <int N>
void fault_handler() {
    handle_fault(N);
}

namespace {

constexpr std::array<pc::GuestRoutine, FAULT_VECTOR_COUNT> fault_handlers = {
    fault_handler<0>, fault_handler<1>, fault_handler<2>, fault_handler<3>,
    fault_handler<4>, fault_handler<5>, fault_handler<6>, fault_handler<7>};

}  // namespace

// Must not run twice without a restore between: the second call would save these handlers as the
// previous ones.
void install_fault_handlers() {
    for (std::size_t n = 0; n < FAULT_VECTOR_COUNT; ++n)
        crash_state.saved_fault_vectors[n] = dos::get_vector(static_cast<std::uint8_t>(n));
    for (std::size_t n = 0; n < FAULT_VECTOR_COUNT; ++n)
        dos::set_vector(static_cast<std::uint8_t>(n), pc::code_address(fault_handlers[n]));
}

// Leaves the saved vectors unchanged, so a repeated call is harmless, as when the exit hook has
// already restored them.
void restore_fault_vectors() {
    for (std::size_t n = 0; n < FAULT_VECTOR_COUNT; ++n)
        dos::set_vector(static_cast<std::uint8_t>(n), crash_state.saved_fault_vectors[n]);
}
