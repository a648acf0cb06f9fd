// The program side of the DOS calls the intro makes, as a DOS program would
// write them: registers set up, INT 21h. Thin, typed, and nothing more.
#pragma once
#include <cstdint>

#include "platform/pc.h"

namespace dos {

inline pc::FarPtr get_vector(std::uint8_t n) {
    pc::Regs r;
    r.set_ah(0x35);
    r.set_al(n);
    pc::intr(0x21, r);
    return pc::FarPtr{r.bx(), r.es};
}

inline void set_vector(std::uint8_t n, pc::FarPtr handler) {
    pc::Regs r;
    r.set_ah(0x25);
    r.set_al(n);
    r.ds = handler.segment;
    r.set_dx(handler.offset);
    pc::intr(0x21, r);
}

// Prints a '$'-terminated string.
inline void print_string(const char* text) {
    pc::Regs r;
    r.set_ah(0x09);
    r.native_in = text;
    pc::intr(0x21, r);
}

[[noreturn]] inline void exit_program(std::uint8_t code) {
    pc::Regs r;
    r.set_ah(0x4C);
    r.set_al(code);
    pc::intr(0x21, r);
    __builtin_unreachable();  // INT 21h 4Ch never returns
}

}  // namespace dos
