// BIOS video service INT 10h: mode set and query, window scroll, cursor,
// teletype output, and reading the DAC block.
#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace pc {

namespace {

constexpr std::uint8_t BLANK = 0x20;
constexpr std::uint8_t DEFAULT_ATTRIBUTE = 0x07;  // what a mode set and the teletype's scroll fill with
constexpr std::uint32_t GRAPHICS_BYTES = 0x10000;
constexpr std::uint32_t TEXT_CELLS = 0x4000;   // B800:0000 to B800:7FFF, all eight pages
constexpr std::uint8_t GRAPHICS_COLUMNS = 40;  // of 8-pixel characters across 320 pixels

// A cell is two bytes, the character and then its attribute. With 80 columns, row 1, column 2 lies
// 2 * (80 + 2) = 164 bytes into text memory.
std::uint32_t cell(std::uint32_t row, std::uint32_t column) {
    return TEXT_MEMORY + 2u * (row * TEXT_COLUMNS + column);
}

// Scrolls the window rows top–bottom, columns left–right up by `lines`
// (0 or more than the window: blank it), filling with blanks of `attribute`.
void scroll_up(Machine& m, std::uint8_t top, std::uint8_t left, std::uint8_t bottom,
               std::uint8_t right, std::uint8_t lines, std::uint8_t attribute) {
    // Only the far corner is clamped, so a caller may pass FFh to mean the screen's edge. A top or
    // left beyond the screen then exceeds the clamped corner and the call does nothing.
    bottom = std::min<std::uint8_t>(bottom, TEXT_ROWS - 1);
    right = std::min<std::uint8_t>(right, TEXT_COLUMNS - 1);
    if (top > bottom || left > right) return;
    const unsigned height = bottom - top + 1u;
    // Blanking needs no path of its own. For rows 5–10, lines becomes 6: the copy loop ends at
    // once since 5 + 6 > 10, and the fill starts at 10 + 1 - 6 = 5, the top row.
    if (lines == 0 || lines > height) lines = static_cast<std::uint8_t>(height);
    const unsigned width_bytes = 2u * (right - left + 1u);
    // Rows go top to bottom because each source lies below its destination; the reverse order
    // would overwrite rows before they were copied.
    for (unsigned row = top; row + lines <= bottom; ++row)
        std::memmove(m.memory.at(cell(row, left)), m.memory.at(cell(row + lines, left)), width_bytes);
    for (unsigned row = bottom + 1u - lines; row <= bottom; ++row) {
        for (unsigned column = left; column <= right; ++column) {
            m.memory.write8(cell(row, column), BLANK);
            m.memory.write8(cell(row, column) + 1, attribute);
        }
    }
    m.vga.note_video_write();
}

void read_dac_block(Machine& m, Regs& regs) {
    // A native buffer takes precedence over the guest's ES:DX. Either one must have room for 3 *
    // CX bytes.
    auto* out = regs.native_out ? static_cast<std::uint8_t*>(regs.native_out)
                                : m.memory.at(FarPtr{regs.dx(), regs.es});
    const DacTable& dac = m.vga.dac();
    for (unsigned i = 0; i < regs.cx(); ++i) {
        // The entry number wraps while the output runs on: BX = 250 and CX = 10 read entries
        // 250–255 and then 0–3 into 30 consecutive bytes.
        const unsigned entry = (regs.bx() + i) & 0xFFu;
        std::memcpy(out + 3u * i, &dac[3u * entry], 3);
    }
}

void video_service(Machine& m, Regs& regs) {
    switch (regs.ah()) {
    case 0x00: set_video_mode(m, regs.al()); break;
    case 0x02:
        // Each page keeps two bytes, column first and then row, so page 1 uses offsets 2 and 3.
        // Higher page numbers are ignored, which keeps the writes inside the eight-page table.
        if (regs.bh() < 8) {
            m.memory.write8(BDA_CURSOR_POSITION + 2u * regs.bh(), regs.dl());
            m.memory.write8(BDA_CURSOR_POSITION + 2u * regs.bh() + 1, regs.dh());
        }
        break;
    case 0x06:
        scroll_up(m, regs.ch(), regs.cl(), regs.dh(), regs.dl(), regs.al(), regs.bh());
        break;
    case 0x0E: teletype(m, regs.al()); break;
    case 0x0F:
        regs.set_al(m.memory.read8(BDA_VIDEO_MODE));
        regs.set_ah(m.memory.read8(BDA_SCREEN_COLUMNS));
        regs.set_bh(0);
        break;
    case 0x10:
        if (regs.al() == 0x17) read_dac_block(m, regs);
        break;
    default: break;
    }
}

}  // namespace

// Works on page 0's cursor: reads it from the BIOS data area, moves it, and stores it at the end.
// In graphics mode no cell is drawn and nothing scrolls, but the cursor still moves and the text
// is still echoed.
void teletype(Machine& m, std::uint8_t byte) {
    const bool text = m.vga.mode() == MODE_TEXT_80X25;
    const std::uint8_t columns = std::max<std::uint8_t>(1, m.memory.read8(BDA_SCREEN_COLUMNS));
    std::uint8_t column = m.memory.read8(BDA_CURSOR_POSITION);
    std::uint8_t row = m.memory.read8(BDA_CURSOR_POSITION + 1);
    bool line_feed = false;
    switch (byte) {
    case 0x07: break;  // the bell has no speaker here
    case 0x08:
        // Backspace stops at column 0 rather than going up a row, and leaves the character in the
        // cell.
        if (column > 0) --column;
        m.emit_text("\b");
        break;
    case 0x0A:
        line_feed = true;
        m.emit_text("\n");
        break;
    // A carriage return echoes nothing, so the pair 0Dh, 0Ah gives a single newline in the echo.
    case 0x0D: column = 0; break;
    default:
        if (text) {
            m.memory.write8(cell(row, column), byte);  // the cell keeps its attribute
            m.vga.note_video_write();
        }
        m.emit_text(cp437_to_utf8(byte));
        // Writing in the last column wraps at once: from column 79 of 80 the cursor goes to column
        // 0 with a line feed, though no newline is echoed.
        if (++column >= columns) {
            column = 0;
            line_feed = true;
        }
        break;
    }
    // The row advances only when line_feed is set, since the second operand is not evaluated
    // otherwise. A line feed on the last row keeps the cursor there and moves the screen up
    // instead.
    if (line_feed && ++row >= TEXT_ROWS) {
        row = TEXT_ROWS - 1;
        if (text) scroll_up(m, 0, 0, TEXT_ROWS - 1, TEXT_COLUMNS - 1, 1, DEFAULT_ATTRIBUTE);
    }
    m.memory.write8(BDA_CURSOR_POSITION, column);
    m.memory.write8(BDA_CURSOR_POSITION + 1, row);
}

void set_video_mode(Machine& m, std::uint8_t mode) {
    // Bit 7 of the mode asks for memory to be kept: 83h selects mode 03h without clearing the
    // screen. The palette and cursor are reset all the same.
    const bool keep_memory = (mode & 0x80) != 0;
    mode = static_cast<std::uint8_t>(mode & 0x7F);
    if (mode != MODE_TEXT_80X25 && mode != MODE_GRAPHICS_320X200) return;
    const bool graphics = mode == MODE_GRAPHICS_320X200;
    m.vga.program_mode(mode);
    if (!keep_memory) {
        if (graphics) {
            std::memset(m.memory.at(GRAPHICS_MEMORY), 0, GRAPHICS_BYTES);
        } else {
            for (std::uint32_t i = 0; i < TEXT_CELLS; ++i) {
                m.memory.write8(TEXT_MEMORY + 2 * i, BLANK);
                m.memory.write8(TEXT_MEMORY + 2 * i + 1, DEFAULT_ATTRIBUTE);
            }
        }
        m.vga.note_video_write();
        m.echo_new_screen();
    }
    m.vga.load_dac(bios_palette(mode));
    m.memory.write8(BDA_VIDEO_MODE, mode);
    // The word write also clears the byte after the column count. The one below zeroes both column
    // and row of page 0.
    m.memory.write16(BDA_SCREEN_COLUMNS, graphics ? GRAPHICS_COLUMNS : TEXT_COLUMNS);
    m.memory.write16(BDA_CURSOR_POSITION, 0);
}

void install_bios_video(Machine& m) {
    m.memory.set_vector(0x10, m.register_routine([&m](Regs& regs, std::uint16_t) { video_service(m, regs); }));
}

}  // namespace pc
