// The BIOS and DOS services that boot() installs in the vector table, and the
// teletype that both INT 10h 0Eh and INT 21h 09h print through.
#pragma once
#include <cstdint>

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

}  // namespace pc
