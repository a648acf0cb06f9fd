// What a DOS program sees of its PC: port I/O, software interrupts, far calls,
// CLI/STI and real-mode memory. Every call except the memory accessors is a
// safe point at which pending interrupts are delivered.
#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/regs.h"

namespace pc {

std::uint8_t in8(std::uint16_t port);
void out8(std::uint16_t port, std::uint8_t value);
void io_delay();  // the short pause between PIT writes (a dummy port access)
void intr(std::uint8_t n, Regs& regs);
void far_call(FarPtr target, std::uint16_t stack_arg);
void disable_interrupts();
void enable_interrupts();

// The registers of the running code. Inside a CPU event's handler they are
// those of the interrupted code, with SS:SP at the three words the CPU
// pushed (IP, CS, flags); the handler saves and restores what it uses.
Regs& cpu_registers();

// Real-mode memory at segment:offset.
std::uint8_t* real_pointer(std::uint16_t segment, std::uint16_t offset);
std::uint8_t* real_pointer(FarPtr p);
// Mode 13h video memory at A000:0000; taking it counts as a write of the
// screen for the front-ends.
std::uint8_t* vga_window();

// A far code address for a native routine of the program (its interrupt
// handlers). While it runs, the program's own code runs (see native_faults.h).
using GuestRoutine = void (*)();
FarPtr code_address(GuestRoutine routine);

}  // namespace pc
