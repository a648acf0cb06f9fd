#include "intro/crash/crash.h"
#include "platform/pc.h"

namespace {

constexpr std::uint16_t CRTC_INDEX = 0x3D4, CRTC_DATA = 0x3D5;
constexpr std::uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;
constexpr std::uint8_t CRTC_MAX_SCAN_LINE = 9;

}  // namespace

void save_vga_state() {
    pc::out8(CRTC_INDEX, CRTC_MAX_SCAN_LINE);
    crash_state.saved_max_scan_line = pc::in8(CRTC_DATA);
    pc::Regs r;
    r.set_ax(0x1017);
    r.set_bx(0);
    r.set_cx(PALETTE_ENTRIES);
    r.native_out = crash_state.saved_dac.rgb.data();
    pc::intr(0x10, r);
}

void restore_vga_state() {
    pc::out8(CRTC_INDEX, CRTC_MAX_SCAN_LINE);
    pc::out8(CRTC_DATA, crash_state.saved_max_scan_line);
    pc::out8(DAC_WRITE_INDEX, 0);
    for (const std::uint8_t component : crash_state.saved_dac.rgb) pc::out8(DAC_DATA, component);
}
