// Registers of the emulated 386 as a DOS program passes them to INT calls:
// 32-bit general registers with their 16- and 8-bit views, segment registers
// and flags. Services read their arguments from here and answer in here.
#pragma once
#include <cstdint>

namespace pc {

constexpr std::uint16_t FLAG_CARRY = 0x0001;
constexpr std::uint16_t FLAG_ZERO = 0x0040;
constexpr std::uint16_t FLAG_TRAP = 0x0100;
constexpr std::uint16_t FLAG_INTERRUPT = 0x0200;

struct Regs {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    std::uint32_t esi = 0, edi = 0, ebp = 0, esp = 0;
    std::uint16_t cs = 0, ds = 0, es = 0, ss = 0;
    std::uint16_t flags = 0;
    // Where a service takes the address of the program's own data (DS:DX of
    // INT 21h 09h, ES:DX of INT 10h 1017h) the caller may hand the native
    // data here instead of a segment and offset.
    const void* native_in = nullptr;
    void* native_out = nullptr;

#define PC_REG_VIEWS(r)                                                                         \
    std::uint16_t r##x() const { return static_cast<std::uint16_t>(e##r##x); }                  \
    void set_##r##x(std::uint16_t v) { e##r##x = (e##r##x & 0xFFFF0000u) | v; }                 \
    std::uint8_t r##l() const { return static_cast<std::uint8_t>(e##r##x); }                    \
    void set_##r##l(std::uint8_t v) { e##r##x = (e##r##x & 0xFFFFFF00u) | v; }                  \
    std::uint8_t r##h() const { return static_cast<std::uint8_t>(e##r##x >> 8); }               \
    void set_##r##h(std::uint8_t v) { e##r##x = (e##r##x & 0xFFFF00FFu) | (std::uint32_t{v} << 8); }
    PC_REG_VIEWS(a)
    PC_REG_VIEWS(b)
    PC_REG_VIEWS(c)
    PC_REG_VIEWS(d)
#undef PC_REG_VIEWS

    std::uint16_t si() const { return static_cast<std::uint16_t>(esi); }
    std::uint16_t di() const { return static_cast<std::uint16_t>(edi); }
    void set_si(std::uint16_t v) { esi = (esi & 0xFFFF0000u) | v; }
    void set_di(std::uint16_t v) { edi = (edi & 0xFFFF0000u) | v; }

    bool zero_flag() const { return (flags & FLAG_ZERO) != 0; }
    bool carry_flag() const { return (flags & FLAG_CARRY) != 0; }
    void set_flag(std::uint16_t flag, bool on) {
        flags = static_cast<std::uint16_t>(on ? (flags | flag) : (flags & ~flag));
    }
};

}  // namespace pc
