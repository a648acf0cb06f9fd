// Crash protection: our handlers on the eight CPU event vectors (divide
// error, single step, NMI, breakpoint, overflow, bound range or Print Screen,
// invalid opcode, no coprocessor) and the framed text report they show, with
// "C" to go on with the show and any other key to end the program.
#pragma once
#include <array>
#include <cstdint>

#include "intro/crash/report_text.h"
#include "intro/display/palette.h"
#include "platform/memory.h"

constexpr int FAULT_VECTOR_COUNT = 8;

struct CrashState {
    std::array<pc::FarPtr, FAULT_VECTOR_COUNT> saved_fault_vectors{};
    std::uint8_t saved_video_mode = 0;
    std::uint8_t saved_max_scan_line = 0;
    Palette saved_dac{};
    std::uint8_t pulse_phase = 0;  // kept from one report to the next
    void (*crash_exit_hook)() = nullptr;  // shut_down, set once by start-up
    ReportFields report_fields{};  // lines 5–10 with the last report's digits
};
extern CrashState crash_state;

// Puts our handler on each vector; a handler is entered as the CPU enters
// it, never called, with the interrupted code's flags, CS and IP on the stack.
void install_fault_handlers();
void restore_fault_vectors();

void begin_crash_report();
// Returns only when the user chose to continue.
void finish_crash_report();
void save_vga_state();
void restore_vga_state();

// Hex digits written into a text at `at`, upper case, most significant first.
void write_hex_word(char* at, std::uint16_t value);
void write_hex_byte(char* at, std::uint8_t value);
// Eight digits at at[0..3] and at[5..8]; at[4], the blank between the two
// groups, stays as it is.
void write_hex_dword(char* at, std::uint32_t value);
