// The decoder of the x86 instructions a native fault resumes after.
#include "platform/native_faults.h"

namespace pc {

namespace {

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

}  // namespace pc
