// The report: the screen and the DAC put aside, the framed text in a
// pulsing red, the user's choice, and the screen put back on a continue.
#include "intro/crash/crash.h"
#include "intro/display/present.h"
#include "platform/dos_calls.h"
#include "platform/exit_codes.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace {

constexpr std::uint8_t REPORT_COLOUR = 7;  // the DAC entry of the light grey attribute
constexpr std::uint8_t PULSE_MASK = 0x7F;
constexpr std::uint8_t PULSE_HALF = 64;
// Offsets of the saved words from the frame pointer F, as the handler laid them out.
constexpr int SAVED_IP = 2, SAVED_CS = 4;
constexpr int SAVED_EAX = -4, SAVED_ECX = -8, SAVED_EDX = -12, SAVED_EBX = -16, SAVED_ESP = -20,
              SAVED_EBP = -24, SAVED_ESI = -28, SAVED_EDI = -32;

void set_report_colour(std::uint8_t green) {
    pc::out8(pc::DAC_WRITE_INDEX_PORT, REPORT_COLOUR);
    pc::out8(pc::DAC_DATA_PORT, DAC_MAX);
    pc::out8(pc::DAC_DATA_PORT, green);
    pc::out8(pc::DAC_DATA_PORT, 0);
}

bool key_waiting() {
    pc::Regs r;
    r.set_ah(0x01);
    pc::intr(0x16, r);
    return !r.zero_flag();
}

std::uint8_t read_key() {
    pc::Regs r;
    r.set_ah(0x00);
    pc::intr(0x16, r);
    return r.al();
}

// What the handler saved at F + offset, F being the low half of EBP.
const std::uint8_t* saved(int offset) {
    const pc::Regs& r = pc::cpu_registers();
    return pc::real_pointer(r.ss, static_cast<std::uint16_t>(static_cast<std::uint16_t>(r.ebp) + offset));
}
std::uint16_t saved_word(int offset) {
    const std::uint8_t* p = saved(offset);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t saved_dword(int offset) { return saved_word(offset) | (std::uint32_t{saved_word(offset + 2)} << 16); }

void write_registers(ReportLine& line, std::uint32_t left, std::uint32_t right) {
    write_hex_dword(&line[FIELD_LEFT_REGISTER], left);
    write_hex_dword(&line[FIELD_RIGHT_REGISTER], right);
}

void fill_in_fields() {
    auto& lines = crash_state.report_fields.lines;
    const std::uint16_t cs = saved_word(SAVED_CS), ip = saved_word(SAVED_IP);
    write_hex_word(&lines[LINE_CS_IP][FIELD_CS], cs);
    write_hex_word(&lines[LINE_CS_IP][FIELD_IP], ip);
    for (std::size_t i = 0; i < SHOWN_CODE_BYTES; ++i) {
        const std::uint8_t byte = *pc::real_pointer(cs, static_cast<std::uint16_t>(ip + i));
        write_hex_byte(&lines[LINE_INSTRUCTIONS][FIELD_FIRST_BYTE + FIELD_BYTE_STEP * i], byte);
    }
    write_registers(lines[LINE_EAX_EBX], saved_dword(SAVED_EAX), saved_dword(SAVED_EBX));
    write_registers(lines[LINE_ECX_EDX], saved_dword(SAVED_ECX), saved_dword(SAVED_EDX));
    write_registers(lines[LINE_ESI_EDI], saved_dword(SAVED_ESI), saved_dword(SAVED_EDI));
    write_registers(lines[LINE_EBP_ESP], saved_dword(SAVED_EBP), saved_dword(SAVED_ESP) & 0xFFFFu);
}

}  // namespace

void begin_crash_report() {
    // Keys typed during the show are still in the BIOS buffer: they must not
    // answer the report.
    while (key_waiting()) read_key();
    pc::Regs r;
    r.set_ah(0x0F);
    pc::intr(0x10, r);
    crash_state.saved_video_mode = r.al();
    save_vga_state();
    set_video_mode(0x03);
    set_report_colour(0);
    dos::print_string(report_top.data());
}

void finish_crash_report() {
    dos::print_string(report_rule.data());
    fill_in_fields();
    for (const ReportLine& line : crash_state.report_fields.lines) dos::print_string(line.data());
    dos::print_string(report_bottom.data());
    dos::print_string(report_prompt);
    do {
        crash_state.pulse_phase = static_cast<std::uint8_t>((crash_state.pulse_phase + 2) & PULSE_MASK);
        const std::uint8_t phase = crash_state.pulse_phase;
        set_report_colour(phase < PULSE_HALF ? phase : static_cast<std::uint8_t>(2 * PULSE_HALF - 1 - phase));
        wait_retrace_start();
        wait_retrace_end();
    } while (!key_waiting());
    const std::uint8_t key = read_key();
    if (key == 'c' || key == 'C') {
        set_video_mode(crash_state.saved_video_mode);
        restore_vga_state();
        pc::enable_interrupts();
        return;
    }
    if (crash_state.crash_exit_hook) crash_state.crash_exit_hook();
    restore_fault_vectors();
    dos::exit_program(EXIT_OK);
}
