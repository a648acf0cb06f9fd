/*
 * Carries the maximum scan line register and the DAC colours across the report's mode changes.
 */
#include "intro/crash/crash.h"
#include "platform/pc.h"
#include "platform/ports.h"

void save_vga_state() {
    pc::out8(pc::CRTC_INDEX_PORT, pc::CRTC_MAX_SCAN_LINE);
    crash_state.saved_max_scan_line = pc::in8(pc::CRTC_DATA_PORT);
    pc::Regs r;
    r.set_ax(0x1017);
    r.set_bx(0);
    r.set_cx(PALETTE_ENTRIES);
    r.native_out = crash_state.saved_dac.rgb.data();
    pc::intr(0x10, r);
}

// Must follow the mode switch, which loads its own values into both.
void restore_vga_state() {
    pc::out8(pc::CRTC_INDEX_PORT, pc::CRTC_MAX_SCAN_LINE);
    pc::out8(pc::CRTC_DATA_PORT, crash_state.saved_max_scan_line);
    // One index write is enough: the DAC advances after every three components.
    pc::out8(pc::DAC_WRITE_INDEX_PORT, 0);
    for (const std::uint8_t component : crash_state.saved_dac.rgb) pc::out8(pc::DAC_DATA_PORT, component);
}
