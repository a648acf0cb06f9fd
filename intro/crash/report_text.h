// The report's texts in code page 437, as DOS strings: framed lines of 39
// characters (frame, 37 of content, frame) ended by 0Ah 0Dh and '$'. Lines
// 5–10 get their digits written in at the field positions below.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t REPORT_CONTENT = 37;
constexpr std::size_t REPORT_LINE = REPORT_CONTENT + 2;
using ReportLine = std::array<char, REPORT_LINE + 3>;  // the line, 0Ah 0Dh, '$'

constexpr char FRAME_TOP_LEFT = '\xC9', FRAME_DOUBLE = '\xCD', FRAME_TOP_RIGHT = '\xBB',
               FRAME_SIDE = '\xBA', FRAME_TEE_LEFT = '\xC7', FRAME_SINGLE = '\xC4',
               FRAME_TEE_RIGHT = '\xB6', FRAME_BOTTOM_LEFT = '\xC8', FRAME_BOTTOM_RIGHT = '\xBC';

// A line of content between two frame characters; the content's type holds
// its length to exactly 37.
constexpr ReportLine framed(const char (&content)[REPORT_CONTENT + 1], char left = FRAME_SIDE,
                            char right = FRAME_SIDE) {
    ReportLine line{};
    line[0] = left;
    for (std::size_t i = 0; i < REPORT_CONTENT; ++i) line[1 + i] = content[i];
    line[REPORT_LINE - 1] = right;
    line[REPORT_LINE] = '\n';
    line[REPORT_LINE + 1] = '\r';
    line[REPORT_LINE + 2] = '$';
    return line;
}

constexpr ReportLine rule(char left, char fill, char right) {
    ReportLine line{};
    line[0] = left;
    for (std::size_t i = 0; i < REPORT_CONTENT; ++i) line[1 + i] = fill;
    line[REPORT_LINE - 1] = right;
    line[REPORT_LINE] = '\n';
    line[REPORT_LINE + 1] = '\r';
    line[REPORT_LINE + 2] = '$';
    return line;
}

inline constexpr ReportLine report_top = rule(FRAME_TOP_LEFT, FRAME_DOUBLE, FRAME_TOP_RIGHT);
inline constexpr ReportLine report_rule = rule(FRAME_TEE_LEFT, FRAME_SINGLE, FRAME_TEE_RIGHT);
inline constexpr ReportLine report_bottom = rule(FRAME_BOTTOM_LEFT, FRAME_DOUBLE, FRAME_BOTTOM_RIGHT);

// Lines 2 and 3 of each vector: its code and its description.
struct VectorLines {
    ReportLine code;
    ReportLine description;
};
inline constexpr std::array<VectorLines, 8> vector_lines = {{
    {framed(" Quorvane crash protection, code 00  "), framed(" Divide Fault or segment reg. killed ")},
    {framed(" Quorvane crash protection, code 01* "), framed(" Single step (being debugged?)       ")},
    {framed(" Quorvane crash protection, code 02* "), framed(" NMI detected (parity error?)        ")},
    {framed(" Quorvane crash protection, code 03* "), framed(" Breakpoint (being debugged?)        ")},
    {framed(" Quorvane crash protection, code 04* "), framed(" Overflow (result too large/small)   ")},
    {framed(" Quorvane crash protection, code 05* "), framed(" Bounds range or Print screen        ")},
    {framed(" Quorvane crash protection, code 06  "), framed(" Invalid Opcode (code seg. trashed?) ")},
    {framed(" Quorvane crash protection, code 07  "), framed(" No floating point Co-Processor !    ")},
}};

// Lines 5–10, whose digits each report writes in.
struct ReportFields {
    std::array<ReportLine, 6> lines = {
        framed(" CS:IP Upon termination = 0000:0000  "),
        framed(" Instructions : 00 00 00 00 00 00 00 "),
        framed("   EAX=0000 0000    EBX=0000 0000    "),
        framed("   ECX=0000 0000    EDX=0000 0000    "),
        framed("   ESI=0000 0000    EDI=0000 0000    "),
        framed("   EBP=0000 0000    ESP=0000 0000    "),
    };
};
// Positions in a line (the frame character is 0).
constexpr std::size_t FIELD_CS = 27, FIELD_IP = 32;
constexpr std::size_t FIELD_FIRST_BYTE = 17, FIELD_BYTE_STEP = 3, SHOWN_CODE_BYTES = 7;
constexpr std::size_t FIELD_LEFT_REGISTER = 8, FIELD_RIGHT_REGISTER = 25;
constexpr std::size_t LINE_CS_IP = 0, LINE_INSTRUCTIONS = 1, LINE_EAX_EBX = 2, LINE_ECX_EDX = 3,
                      LINE_ESI_EDI = 4, LINE_EBP_ESP = 5;

// Lines 12 and 13, without a frame; the cursor waits after the last.
inline constexpr char report_prompt[] = "  Press C to attempt to continue \n\r  or T to terminate : $";
