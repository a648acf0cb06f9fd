// DOS INT 21h: print a $-terminated string, exit, set and get a vector.
#include "platform/machine.h"
#include "platform/services.h"

namespace pc {

namespace {

// A native pointer takes precedence over DS:DX. The terminator is tested before output, so it is
// never printed, and a string that starts with it prints nothing.
void print_string(Machine& m, Regs& regs) {
    const auto* text = regs.native_in ? static_cast<const std::uint8_t*>(regs.native_in) : nullptr;
    std::uint32_t address = FarPtr{regs.dx(), regs.ds}.linear();
    for (;;) {
        const std::uint8_t byte = text ? *text++ : m.memory.read8(address++);
        if (byte == '$') break;
        teletype(m, byte);
    }
    regs.set_al('$');
}

// An unknown function leaves the registers untouched.
void dos_service(Machine& m, Regs& regs) {
    switch (regs.ah()) {
    case 0x09: print_string(m, regs); break;
    case 0x25: m.memory.set_vector(regs.al(), FarPtr{regs.dx(), regs.ds}); break;
    case 0x35: {
        const FarPtr vector = m.memory.vector(regs.al());
        regs.set_bx(vector.offset);
        regs.es = vector.segment;
        break;
    }
    // No break is needed: end_program either throws or jumps back to run_program, so control never
    // reaches the next label.
    case 0x4C: m.end_program(regs.al());
    default: break;
    }
}

}  // namespace

void install_dos(Machine& m) {
    m.memory.set_vector(0x21, m.register_routine([&m](Regs& regs, std::uint16_t) { dos_service(m, regs); }));
}

}  // namespace pc
