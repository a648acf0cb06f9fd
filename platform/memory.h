// Conventional memory: one 1 MiB array holding what a PC keeps at real
// addresses (vector table, BIOS data area, both video memories, the resident
// player's block). Far pointers are segment:offset pairs as in real mode.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace pc {

struct FarPtr {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
    constexpr std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

constexpr std::uint32_t MEMORY_SIZE = 0x100000;
constexpr std::uint32_t VECTOR_TABLE = 0x00000;
constexpr std::uint32_t BIOS_DATA = 0x00400;
constexpr std::uint32_t BDA_KEYBOARD_HEAD = 0x0041A;
constexpr std::uint32_t BDA_KEYBOARD_TAIL = 0x0041C;
constexpr std::uint32_t BDA_KEYBOARD_BUFFER = 0x0041E;  // up to 0x43D, 16 words
constexpr std::uint32_t BDA_VIDEO_MODE = 0x00449;
constexpr std::uint32_t BDA_SCREEN_COLUMNS = 0x0044A;
constexpr std::uint32_t BDA_CURSOR_POSITION = 0x00450;  // page 0: column, row
constexpr std::uint32_t BDA_TIMER_TICKS = 0x0046C;
constexpr std::uint32_t BDA_TIMER_OVERFLOW = 0x00470;
constexpr std::uint32_t GRAPHICS_MEMORY = 0xA0000;
constexpr std::uint32_t TEXT_MEMORY = 0xB8000;
// Segment in which the machine hands out addresses of native routines, as an
// emulator binds its BIOS callbacks into the ROM area.
constexpr std::uint16_t ROUTINE_SEGMENT = 0xF000;
// Where the program itself stands in real-mode terms, as the DOS loader
// would have placed it: its code (a native instruction at offset x of the
// program is shown at PROGRAM_CODE_SEGMENT:(x & FFFFh)), its data and its stack.
constexpr std::uint16_t PROGRAM_CODE_SEGMENT = 0x1000;
constexpr std::uint16_t PROGRAM_DATA_SEGMENT = 0x2000;
constexpr std::uint16_t PROGRAM_STACK_SEGMENT = 0x3000;
constexpr std::uint16_t PROGRAM_STACK_TOP = 0xFFFE;

class Memory {
public:
    Memory() { bytes_.fill(0); }
    void clear() { bytes_.fill(0); }

    std::uint8_t* at(std::uint32_t linear) { return bytes_.data() + (linear & (MEMORY_SIZE - 1)); }
    const std::uint8_t* at(std::uint32_t linear) const {
        return bytes_.data() + (linear & (MEMORY_SIZE - 1));
    }
    std::uint8_t* at(FarPtr p) { return at(p.linear()); }

    std::uint8_t read8(std::uint32_t a) const { return *at(a); }
    std::uint16_t read16(std::uint32_t a) const {
        return static_cast<std::uint16_t>(read8(a) | (read8(a + 1) << 8));
    }
    std::uint32_t read32(std::uint32_t a) const {
        return read16(a) | (std::uint32_t{read16(a + 2)} << 16);
    }
    void write8(std::uint32_t a, std::uint8_t v) { *at(a) = v; }
    void write16(std::uint32_t a, std::uint16_t v) {
        write8(a, static_cast<std::uint8_t>(v));
        write8(a + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void write32(std::uint32_t a, std::uint32_t v) {
        write16(a, static_cast<std::uint16_t>(v));
        write16(a + 2, static_cast<std::uint16_t>(v >> 16));
    }

    FarPtr read_far(std::uint32_t a) const { return FarPtr{read16(a), read16(a + 2)}; }
    void write_far(std::uint32_t a, FarPtr p) {
        write16(a, p.offset);
        write16(a + 2, p.segment);
    }
    FarPtr vector(std::uint8_t n) const { return read_far(VECTOR_TABLE + 4u * n); }
    void set_vector(std::uint8_t n, FarPtr p) { write_far(VECTOR_TABLE + 4u * n, p); }

private:
    std::array<std::uint8_t, MEMORY_SIZE> bytes_;
};

}  // namespace pc
