// The report's texts, its fields and its colour pulse.
#include <algorithm>

#include "tests/crash/crash_support.h"

namespace {

// The x filler shows what each writer leaves alone. A dword spans nine characters because its two
// words stand apart: for 0x89ABCDEF the high word goes to characters 0 to 3, character 4 keeps its
// x, and the low word goes to 5 to 8. The writers add no terminator after their digits.
TEST(HexWriters, WriteUpperCaseDigitsInPlace) {
    struct Case {
        std::uint32_t value;
        int width;  // 2, 4 or 8 digits
        const char* expected;
    };
    const Case cases[] = {
        {0x00, 2, "00xxxxxxxx"},       {0xAF, 2, "AFxxxxxxxx"},       {0x09, 2, "09xxxxxxxx"},
        {0x0000, 4, "0000xxxxxx"},     {0xBEEF, 4, "BEEFxxxxxx"},     {0x1A2B, 4, "1A2Bxxxxxx"},
        {0x0000FFFF, 8, "0000xFFFFx"}, {0x89ABCDEF, 8, "89ABxCDEFx"}, {0x12340000, 8, "1234x0000x"},
    };
    for (const Case& c : cases) {
        char text[] = "xxxxxxxxxx";
        if (c.width == 2) write_hex_byte(text, static_cast<std::uint8_t>(c.value));
        if (c.width == 4) write_hex_word(text, static_cast<std::uint16_t>(c.value));
        if (c.width == 8) write_hex_dword(text, c.value);
        EXPECT_STREQ(text, c.expected) << std::hex << c.value;
    }
}

struct VectorCase {
    std::uint8_t n;
    const char* code;
    const char* description;
};

class VectorLines : public CrashFixture, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(VectorLines, TheReportNamesTheEventInItsFrame) {
    const VectorCase& c = GetParam();
    ASSERT_FALSE(answered_event(c.n, {SCAN_C}));
    ASSERT_EQ(shown.size(), 1u);
    const auto& lines = shown[0].lines;
    // Code page 437 line characters. The rules are 37 wide, as are the texts in the cases, so a
    // framed line with its two edges is 39 characters, the same length as the unframed prompts.
    const std::string double_rule(37, '\xCD'), single_rule(37, '\xC4');
    EXPECT_EQ(lines[0], "\xC9" + double_rule + "\xBB");
    EXPECT_EQ(lines[1], side(c.code));
    EXPECT_EQ(lines[2], side(c.description));
    EXPECT_EQ(lines[3], "\xC7" + single_rule + "\xB6");
    EXPECT_EQ(lines[10], "\xC8" + double_rule + "\xBC");
    EXPECT_EQ(lines[11], "  Press C to attempt to continue       ");
    EXPECT_EQ(lines[12], "  or T to terminate :                  ");
    // The cursor waits after line 13, which has no line end.
    EXPECT_EQ(shown[0].cursor_row, 12u);
    // Rows and columns count from 0. The prompt up to its colon is 21 characters and one space
    // follows, which puts the cursor in column 22.
    EXPECT_EQ(shown[0].cursor_column, 22u);
}

// The star after the code stands on vectors 1 to 5, the same ones that resume at the saved IP in
// ContinueAfterAFaultAddsOneToTheSavedIp; 0, 6 and 7 have no star and move the IP on by one.
INSTANTIATE_TEST_SUITE_P(
    Vectors, VectorLines,
    ::testing::Values(
        VectorCase{0, " Quorvane crash protection, code 00  ", " Divide Fault or segment reg. killed "},
        VectorCase{1, " Quorvane crash protection, code 01* ", " Single step (being debugged?)       "},
        VectorCase{2, " Quorvane crash protection, code 02* ", " NMI detected (parity error?)        "},
        VectorCase{3, " Quorvane crash protection, code 03* ", " Breakpoint (being debugged?)        "},
        VectorCase{4, " Quorvane crash protection, code 04* ", " Overflow (result too large/small)   "},
        VectorCase{5, " Quorvane crash protection, code 05* ", " Bounds range or Print screen        "},
        VectorCase{6, " Quorvane crash protection, code 06  ", " Invalid Opcode (code seg. trashed?) "},
        VectorCase{7, " Quorvane crash protection, code 07  ", " No floating point Co-Processor !    "}),
    [](const ::testing::TestParamInfo<VectorCase>& param) { return "vector" + std::to_string(param.param.n); });

// The interrupted code's registers and the code at its CS:IP, as the CPU and
// the handler leave them on the stack.
struct Interrupted {
    pc::Regs regs;
    // Offset first, then segment: {0x4321, 0x1000} is shown as 1000:4321.
    pc::FarPtr at;
    std::array<std::uint8_t, 7> code;
};

std::array<std::string, 6> fields_of(const ShownReport& report) {
    std::array<std::string, 6> fields;
    std::copy(report.lines.begin() + 4, report.lines.begin() + 10, fields.begin());
    return fields;
}

using ReportFieldsTest = CrashFixture;

TEST_F(ReportFieldsTest, ShowTheInterruptedCodeAndItsRegisters) {
    const Interrupted cases[] = {
        {[] {
             pc::Regs r;
             r.eax = 0x11112222, r.ebx = 0x0000BEEF, r.ecx = 0xC0DE0001, r.edx = 0xFFFFFFFF;
             r.esi = 0x00010002, r.edi = 0xA5A5A5A5, r.ebp = 0xABCD1234, r.esp = 0x77770100;
             return r;
         }(),
         {0x4321, 0x1000},
         {0xF7, 0xF1, 0x0A, 0xbc, 0x00, 0x9E, 0xFF}},
        // A second report shows only its own values.
        {pc::Regs{}, {0x0001, 0x2222}, {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90}},
    };
    // EBP and ESP do not show all that the case sets. EBP keeps only its upper half, so 0xABCD1234
    // appears as ABCD FFF6; ESP appears as 0000 FFF6 in both cases, whatever value the case gives
    // it.
    const std::array<std::string, 6> expected[] = {
        {side(" CS:IP Upon termination = 1000:4321  "), side(" Instructions : F7 F1 0A BC 00 9E FF "),
         side("   EAX=1111 2222    EBX=0000 BEEF    "), side("   ECX=C0DE 0001    EDX=FFFF FFFF    "),
         side("   ESI=0001 0002    EDI=A5A5 A5A5    "), side("   EBP=ABCD FFF6    ESP=0000 FFF6    ")},
        {side(" CS:IP Upon termination = 2222:0001  "), side(" Instructions : 90 90 90 90 90 90 90 "),
         side("   EAX=0000 0000    EBX=0000 0000    "), side("   ECX=0000 0000    EDX=0000 0000    "),
         side("   ESI=0000 0000    EDI=0000 0000    "), side("   EBP=0000 FFF6    ESP=0000 FFF6    ")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Interrupted& c = cases[i];
        for (std::size_t b = 0; b < c.code.size(); ++b)
            m.memory.write8(pc::FarPtr{static_cast<std::uint16_t>(c.at.offset + b), c.at.segment}.linear(), c.code[b]);
        // Both times are set before the event, since the report holds the program until the key
        // arrives. The look comes 50 ms before the key, while the report is still on the screen.
        look_at(now_ms() + 50);
        keys_at(now_ms() + 100, {SCAN_C});
        const pc::IretFrame frame = m.cpu_event(4, c.regs, c.at);
        EXPECT_EQ(frame.ip, c.at.offset) << "vector 4 resumes at the saved IP";
        ASSERT_EQ(shown.size(), i + 1);
        EXPECT_EQ(fields_of(shown[i]), expected[i]) << "report " << i;
        EXPECT_EQ(m.cpu().esp, pc::PROGRAM_STACK_TOP) << "the program's stack is as it was";
    }
}

TEST_F(ReportFieldsTest, ContinueAfterAFaultAddsOneToTheSavedIp) {
    for (std::uint8_t n = 0; n < 8; ++n) {
        keys_at(now_ms() + 50, {SCAN_C});
        // The highest offset shows the width of the addition: 0xFFFF + 1 gives 0x0000, and CS
        // stays 0x1000 with no carry into it.
        const pc::IretFrame frame = m.cpu_event(n, pc::Regs{}, pc::FarPtr{0xFFFF, 0x1000});
        const bool skips = n == 0 || n == 6 || n == 7;
        EXPECT_EQ(frame.ip, skips ? 0x0000 : 0xFFFF) << int{n} << ": a 16-bit addition";
        EXPECT_EQ(frame.cs, 0x1000);
    }
}

// The green of DAC entry 7 in each refresh while a report waits.
TEST_F(CrashFixture, TheColourPulsesOneStepARefreshAndGoesOnInTheNextReport) {
    std::vector<int> greens;
    const auto sample_refreshes = [&](int count) {
        // The number of the current refresh plus 2, so that the first sample lies ahead of the
        // clock. The caller places its key by the returned number.
        const std::uint64_t first = g.clock.now_ns() / (pc::NS_PER_SECOND / pc::REFRESH_HZ) + 2;
        for (int k = 0; k < count; ++k) {
            // Takes one sample a refresh, two retrace times after it starts. The callback holds a
            // reference to greens, so greens must outlive the run.
            m.schedule(pc::refresh_start(first + static_cast<std::uint64_t>(k)) + 2 * pc::RETRACE_NS,
                       [&] { greens.push_back(m.vga.dac()[7 * 3 + 1]); });
        }
        return first;
    };
    const std::uint64_t first = sample_refreshes(140);
    // The key comes in the refresh after the last sample.
    keys_at((pc::refresh_start(first + 140) + 4 * pc::RETRACE_NS) / pc::NS_PER_MS, {SCAN_C});
    ASSERT_FALSE(event(5));
    std::vector<int> expected;
    // The phase grows by 2 a refresh. It gives 31 rising values from 2 to 62, then 64 folds to 63
    // and 32 values fall to 1, and 128 wraps to 0: 64 refreshes for a whole pulse.
    for (int v = 2; v <= 62; v += 2) expected.push_back(v);
    for (int v = 63; v >= 1; v -= 2) expected.push_back(v);
    expected.push_back(0);
    for (int v = 2; expected.size() < 140; v += 2) expected.push_back(v);
    ASSERT_GE(greens.size(), 140u);
    // The first samples may fall before the report began waiting.
    const auto start = std::search(greens.begin(), greens.end(), expected.begin(), expected.begin() + 8);
    ASSERT_NE(start, greens.end());
    const std::vector<int> seen(start, std::min(greens.end(), start + 120));
    EXPECT_EQ(seen, std::vector<int>(expected.begin(), expected.begin() + static_cast<long>(seen.size())));
    EXPECT_EQ(m.vga.dac()[7 * 3], 0x2A) << "after a continue the mode's own palette is back";

    // Read before the next event, which moves the phase on.
    const std::uint8_t phase = crash_state.pulse_phase;
    greens.clear();
    const std::uint64_t next = sample_refreshes(4);
    keys_at((pc::refresh_start(next + 4) + 4 * pc::RETRACE_NS) / pc::NS_PER_MS, {SCAN_C});
    ASSERT_FALSE(event(3));
    // The samples begin a refresh or two into the report.
    const auto green_of = [](int p) {
        p &= 0x7F;
        return p < 64 ? p : 127 - p;
    };
    bool carried_on = false;
    // One to three steps may pass before the first sample, so three sequences are accepted. From a
    // phase of 20 they would begin at 22, 24 and 26.
    for (int skipped = 1; skipped <= 3; ++skipped) {
        std::vector<int> from_phase;
        for (int k = 0; k < 4; ++k) from_phase.push_back(green_of(phase + 2 * (skipped + k)));
        carried_on = carried_on || greens == from_phase;
    }
    EXPECT_TRUE(carried_on) << "the second report goes on from phase " << int{phase};
    EXPECT_NE(phase, 0) << "a phase that tells carrying on from starting again";
}

}  // namespace
