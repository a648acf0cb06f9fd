// The I/O ports of this PC by name, and the values that pass through them,
// for the program that reads and writes them and the devices that decode
// them alike: the interrupt controller, the interval timer, the keyboard
// controller and the VGA.
#pragma once
#include <cstdint>

namespace pc {

// 8259 interrupt controller: the command port and the non-specific
// end-of-interrupt written to it.
constexpr std::uint16_t PIC_COMMAND_PORT = 0x20;
constexpr std::uint8_t PIC_EOI = 0x20;

// 8253 interval timer: channel 0's data port and the control port.
constexpr std::uint16_t PIT_CHANNEL0_PORT = 0x40;
constexpr std::uint16_t PIT_CONTROL_PORT = 0x43;

// Keyboard controller: the data port holds the last PC set-1 scan code
// received (make codes; break code = make | 80h; E0h before extended keys).
constexpr std::uint16_t KEYBOARD_DATA_PORT = 0x60;
constexpr std::uint8_t SCAN_ESCAPE = 0x01;
constexpr std::uint8_t SCAN_PRINT_SCREEN = 0x37;  // after an E0 prefix
constexpr std::uint8_t SCAN_EXTENDED = 0xE0;
constexpr std::uint8_t SCAN_BREAK = 0x80;

// The unused port a write to which gives a slow device time (the classic
// I/O delay); nothing decodes it.
constexpr std::uint16_t IO_DELAY_PORT = 0x80;

// VGA: the DAC's read index, write index and data ports, the CRTC's index
// and data ports, and input status 1 with its vertical-retrace bit.
constexpr std::uint16_t DAC_READ_INDEX_PORT = 0x3C7;
constexpr std::uint16_t DAC_WRITE_INDEX_PORT = 0x3C8;
constexpr std::uint16_t DAC_DATA_PORT = 0x3C9;
constexpr std::uint16_t CRTC_INDEX_PORT = 0x3D4;
constexpr std::uint16_t CRTC_DATA_PORT = 0x3D5;
constexpr std::uint8_t CRTC_MAX_SCAN_LINE = 9;  // the register index: character height - 1, double scan
constexpr std::uint16_t INPUT_STATUS_PORT = 0x3DA;
constexpr std::uint8_t STATUS_VERTICAL_RETRACE = 0x08;

}  // namespace pc
