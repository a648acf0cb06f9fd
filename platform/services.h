// The BIOS and DOS services that boot() installs in the vector table, and the
// teletype that both INT 10h 0Eh and INT 21h 09h print through.
#pragma once
#include <cstdint>

#include "platform/vga.h"

namespace pc {

class Machine;

void install_bios_video(Machine& machine);     // INT 10h
void install_bios_keyboard(Machine& machine);  // INT 09h, INT 16h
void install_bios_timer(Machine& machine);     // INT 08h
void install_dos(Machine& machine);            // INT 21h
void install_multiplex(Machine& machine);      // INT 2Fh

// Writes one byte at the cursor as the BIOS teletype does and echoes it to
// the machine's text sink.
void teletype(Machine& machine, std::uint8_t byte);

// The mode set of INT 10h 00h, for 03h and 13h (others are not on this card):
// programs the VGA, clears the mode's video memory unless bit 7 is set,
// loads the mode's default palette and records the mode, its columns and the
// cursor at home in the BIOS data area.
void set_video_mode(Machine& machine, std::uint8_t mode);
DacTable bios_palette(std::uint8_t mode);

}  // namespace pc
