// VGA: the DAC (write index 3C8h, data 3C9h, auto-increment after every
// third byte; read index 3C7h), input status 3DAh (bit 3 vertical retrace),
// CRTC index/data 3D4h/3D5h (register 9, maximum scan line), and the mode
// its registers are programmed for: text mode 03h or graphics mode 13h. The
// rest of a mode set (video memory, palette, data area) is the BIOS's.
#pragma once
#include <array>
#include <cstdint>

#include "platform/ports.h"

namespace pc {

constexpr std::uint8_t MODE_TEXT_80X25 = 0x03;
constexpr std::uint8_t MODE_GRAPHICS_320X200 = 0x13;
// Text mode 03h: 80 × 25 cells of character and attribute at B800:0000.
constexpr std::uint8_t TEXT_COLUMNS = 80;
constexpr std::uint8_t TEXT_ROWS = 25;

using DacTable = std::array<std::uint8_t, 768>;  // 256 × (r, g, b), 6-bit

// Default mapping of the sixteen text attributes to DAC entries.
constexpr std::array<std::uint8_t, 16> ATTRIBUTE_TO_DAC = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

class Vga {
public:
    // Programs the registers for mode 03h or 13h (CRTC register 9 among them).
    void program_mode(std::uint8_t mode);
    std::uint8_t mode() const { return mode_; }
    // Loads all 256 DAC entries at once and resets both DAC indices.
    void load_dac(const DacTable& dac);

    void write_dac_index(std::uint8_t i) { write_index_ = i; write_component_ = 0; }
    void write_dac_data(std::uint8_t v);
    void read_dac_index(std::uint8_t i) { read_index_ = i; read_component_ = 0; }
    std::uint8_t read_dac_data();
    const DacTable& dac() const { return dac_; }
    std::uint8_t dac_write_index() const { return write_index_; }

    void write_crtc_index(std::uint8_t i) { crtc_index_ = i; }
    void write_crtc_data(std::uint8_t v);
    std::uint8_t read_crtc_data() const;
    std::uint8_t max_scan_line() const { return max_scan_line_; }

    // Counts every write of video memory so a front-end can tell a changed frame.
    void note_video_write() { ++video_writes_; }
    std::uint64_t video_writes() const { return video_writes_; }
    std::uint32_t dac_writes() const { return dac_writes_; }

private:
    DacTable dac_{};
    std::uint8_t mode_ = MODE_TEXT_80X25;
    std::uint8_t write_index_ = 0, write_component_ = 0;
    std::uint8_t read_index_ = 0, read_component_ = 0;
    std::uint8_t crtc_index_ = 0;
    std::uint8_t max_scan_line_ = 0x4F;
    std::uint64_t video_writes_ = 0;
    std::uint32_t dac_writes_ = 0;
};

}  // namespace pc
