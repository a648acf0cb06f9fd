// VGA: DAC, CRTC register 9 and the mode the registers are set for.
#include "platform/vga.h"

namespace pc {

// Register 9 holds the character height less one in its low five bits: 0x4F gives 16-line text
// characters, 0x41 shows each graphics row twice.
void Vga::program_mode(std::uint8_t mode) {
    mode_ = mode;
    max_scan_line_ = mode == MODE_GRAPHICS_320X200 ? 0x41 : 0x4F;
}

// Clearing the component counters too drops a half-finished triple; dac_writes_ does not count
// this load.
void Vga::load_dac(const DacTable& dac) {
    dac_ = dac;
    write_index_ = write_component_ = read_index_ = read_component_ = 0;
}

void Vga::write_dac_data(std::uint8_t v) {
    // The highest slot is 3 * 255 + 2 = 767, the table's last; 0xFF is stored as 0x3F.
    dac_[3u * write_index_ + write_component_] = static_cast<std::uint8_t>(v & 0x3F);
    ++dac_writes_;
    if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;  // wraps at 256
    }
}

std::uint8_t Vga::read_dac_data() {
    const std::uint8_t v = dac_[3u * read_index_ + read_component_];
    if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
    }
    return v;
}

void Vga::write_crtc_data(std::uint8_t v) {
    // Writes to other registers are dropped, and they read back as 0.
    if (crtc_index_ == CRTC_MAX_SCAN_LINE) max_scan_line_ = v;
}

std::uint8_t Vga::read_crtc_data() const {
    return crtc_index_ == CRTC_MAX_SCAN_LINE ? max_scan_line_ : 0x00;
}

}  // namespace pc
