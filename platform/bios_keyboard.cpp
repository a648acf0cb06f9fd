// BIOS keyboard: INT 09h turns set-1 scan codes into key words (scan << 8 |
// ASCII, US layout) in the BIOS buffer and raises INT 05h for Print Screen;
// INT 16h reads and tests that buffer.
#include "platform/machine.h"
#include "platform/services.h"

namespace pc {

namespace {

constexpr std::uint32_t BDA_SHIFT_FLAGS = 0x00417;
constexpr std::uint32_t BDA_KEYBOARD_STATE = 0x00496;  // bit 1: last code was E0
constexpr std::uint32_t BDA_BUFFER_START = 0x00480;
constexpr std::uint32_t BDA_BUFFER_END = 0x00482;
constexpr std::uint16_t BUFFER_START = BDA_KEYBOARD_BUFFER - BIOS_DATA;  // offsets in segment 0040h
constexpr std::uint16_t BUFFER_END = BUFFER_START + 32;
constexpr std::uint8_t LAST_WAS_E0 = 0x02;
constexpr std::uint8_t VECTOR_PRINT_SCREEN = 0x05;

constexpr std::uint8_t RIGHT_SHIFT = 0x01, LEFT_SHIFT = 0x02, CTRL = 0x04, ALT = 0x08, CAPS_LOCK = 0x40;
constexpr std::uint8_t SCAN_CTRL = 0x1D, SCAN_LEFT_SHIFT = 0x2A, SCAN_RIGHT_SHIFT = 0x36,
                       SCAN_ALT = 0x38, SCAN_CAPS_LOCK = 0x3A, SCAN_ENTER = 0x1C, SCAN_SLASH = 0x35;

// ASCII of scan codes 00h–39h without and with shift.
constexpr char PLAIN[] = "\0\x1b" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\"
                         "zxcvbnm,./\0*\0 ";
constexpr char SHIFTED[] = "\0\x1b" "!@#$%^&*()_+\b\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|"
                           "ZXCVBNM<>?\0*\0 ";
static_assert(sizeof PLAIN == 0x3A + 1 && sizeof SHIFTED == 0x3A + 1);

std::uint8_t shift_bit(std::uint8_t scan) {
    switch (scan) {
    case SCAN_LEFT_SHIFT: return LEFT_SHIFT;
    case SCAN_RIGHT_SHIFT: return RIGHT_SHIFT;
    case SCAN_CTRL: return CTRL;
    case SCAN_ALT: return ALT;
    default: return 0;
    }
}

std::uint16_t next_slot(std::uint16_t offset) {
    offset = static_cast<std::uint16_t>(offset + 2);
    return offset >= BUFFER_END ? BUFFER_START : offset;
}

void put_key(Memory& memory, std::uint16_t key) {
    const std::uint16_t tail = memory.read16(BDA_KEYBOARD_TAIL);
    const std::uint16_t next = next_slot(tail);
    if (next == memory.read16(BDA_KEYBOARD_HEAD)) return;  // full: the key is lost
    memory.write16(BIOS_DATA + tail, key);
    memory.write16(BDA_KEYBOARD_TAIL, next);
}

bool key_waiting(const Memory& memory) {
    return memory.read16(BDA_KEYBOARD_HEAD) != memory.read16(BDA_KEYBOARD_TAIL);
}

std::uint16_t peek_key(const Memory& memory) {
    return memory.read16(BIOS_DATA + memory.read16(BDA_KEYBOARD_HEAD));
}

// The key word of a make code, or 0 for keys that give none.
std::uint16_t key_word(std::uint8_t scan, std::uint8_t flags, bool extended) {
    const auto word = [scan](unsigned ascii) { return static_cast<std::uint16_t>(unsigned{scan} << 8 | ascii); };
    if (extended) {
        if (scan == SCAN_ENTER) return static_cast<std::uint16_t>(0xE000 | '\r');
        if (scan == SCAN_SLASH) return static_cast<std::uint16_t>(0xE000 | '/');
        return scan >= 0x47 && scan <= 0x53 ? word(0xE0) : 0;  // cursor block
    }
    if (scan >= sizeof PLAIN - 1) {
        if (scan == 0x4A) return word('-');
        if (scan == 0x4E) return word('+');
        return scan <= 0x58 ? word(0) : 0;  // function keys and keypad
    }
    if (flags & ALT) return word(0);
    auto ascii = static_cast<unsigned char>(PLAIN[scan]);
    const bool letter = ascii >= 'a' && ascii <= 'z';
    if (flags & CTRL) return letter ? word(ascii & 0x1Fu) : 0;
    bool shifted = (flags & (LEFT_SHIFT | RIGHT_SHIFT)) != 0;
    if (letter && (flags & CAPS_LOCK)) shifted = !shifted;
    if (shifted) ascii = static_cast<unsigned char>(SHIFTED[scan]);
    return word(ascii);
}

void keyboard_interrupt(Machine& m) {
    Memory& memory = m.memory;
    // The BIOS reads the data port straight from the controller: this read is
    // not the program's heartbeat.
    const std::uint8_t code = m.keyboard.data();
    const std::uint8_t state = memory.read8(BDA_KEYBOARD_STATE);
    if (code == SCAN_EXTENDED) {
        memory.write8(BDA_KEYBOARD_STATE, state | LAST_WAS_E0);
        m.out8(PIC_COMMAND_PORT, PIC_EOI);
        return;
    }
    const bool extended = (state & LAST_WAS_E0) != 0;
    memory.write8(BDA_KEYBOARD_STATE, static_cast<std::uint8_t>(state & ~LAST_WAS_E0));
    if (extended && code == SCAN_PRINT_SCREEN) {
        // As the AT BIOS does: acknowledge first, so the report can take keys.
        // INT 05h is also the bound-range event: it comes with a frame that
        // names where the program was.
        m.out8(PIC_COMMAND_PORT, PIC_EOI);
        const Regs context = m.cpu();
        m.cpu_event(VECTOR_PRINT_SCREEN, context, m.program_point());
        return;
    }
    const auto scan = static_cast<std::uint8_t>(code & ~SCAN_BREAK);
    const bool released = (code & SCAN_BREAK) != 0;
    std::uint8_t flags = memory.read8(BDA_SHIFT_FLAGS);
    const std::uint8_t shift = extended && scan != SCAN_CTRL && scan != SCAN_ALT ? 0 : shift_bit(scan);
    if (shift) {
        flags = static_cast<std::uint8_t>(released ? flags & ~shift : flags | shift);
    } else if (!released && scan == SCAN_CAPS_LOCK && !extended) {
        flags ^= CAPS_LOCK;
    } else if (!released) {
        if (const std::uint16_t key = key_word(scan, flags, extended)) put_key(memory, key);
    }
    memory.write8(BDA_SHIFT_FLAGS, flags);
    m.out8(PIC_COMMAND_PORT, PIC_EOI);
}

void keyboard_service(Machine& m, Regs& regs) {
    const std::uint8_t function = regs.ah() & 0x0F;  // 10h/11h as 00h/01h
    if (function > 1) return;
    // The BIOS enables interrupts, so keys arrive while it waits.
    m.enable_interrupts();
    if (function == 0) {
        while (!key_waiting(m.memory)) m.safe_point();
        const std::uint16_t head = m.memory.read16(BDA_KEYBOARD_HEAD);
        regs.set_ax(peek_key(m.memory));
        m.memory.write16(BDA_KEYBOARD_HEAD, next_slot(head));
        return;
    }
    const bool waiting = key_waiting(m.memory);
    regs.set_flag(FLAG_ZERO, !waiting);
    if (waiting) regs.set_ax(peek_key(m.memory));
}

}  // namespace

void install_bios_keyboard(Machine& m) {
    m.memory.write16(BDA_BUFFER_START, BUFFER_START);
    m.memory.write16(BDA_BUFFER_END, BUFFER_END);
    m.memory.write16(BDA_KEYBOARD_HEAD, BUFFER_START);
    m.memory.write16(BDA_KEYBOARD_TAIL, BUFFER_START);
    m.memory.set_vector(0x09, m.register_routine([&m](Regs&, std::uint16_t) { keyboard_interrupt(m); }));
    m.memory.set_vector(0x16, m.register_routine([&m](Regs& regs, std::uint16_t) { keyboard_service(m, regs); }));
}

}  // namespace pc
