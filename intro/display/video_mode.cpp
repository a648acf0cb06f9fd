/*
 * Switches the display to the given video mode through BIOS interrupt 0x10, function 0.
 */
#include "intro/display/present.h"
#include "platform/pc.h"

void set_video_mode(std::uint8_t mode) {
    pc::Regs r;
    r.set_ah(0x00);
    r.set_al(mode);
    pc::intr(0x10, r);
}
