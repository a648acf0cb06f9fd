// The user's choice: continue puts the show's screen back, any other key
// ends the program as shut_down leaves the machine; and the report's
// guards against stale keys, nested events and an early fault.
#include <algorithm>

#include "intro/assets/assets.h"
#include "intro/display/present.h"
#include "tests/crash/crash_support.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

using Choice = CrashFixture;

TEST_F(Choice, ContinueRestoresModeScanLineRegisterAndEveryDacEntry) {
    set_video_mode(0x13);
    pc::out8(0x3D4, 9);
    pc::out8(0x3D5, 0x47);  // not mode 13h's own value
    pc::out8(0x3C8, 0);
    // The DAC index moves on by itself after every third byte, so 768 writes fill all 256 entries.
    // The mask keeps each value within the DAC's six bits, and the uneven pattern lets a shifted
    // or swapped entry show.
    for (int i = 0; i < 768; ++i) pc::out8(0x3C9, static_cast<std::uint8_t>((i * 37 + i / 3) & 63));
    const pc::DacTable before = m.vga.dac();
    // A nonzero fill, so that the zero read at the end can only come from the mode set.
    std::fill_n(pc::vga_window(), 64000, std::uint8_t{0x55});

    // The second answer presses Shift first: Shift alone must not count as "any other key", or the
    // program would end before the C.
    for (const std::vector<std::uint8_t>& answer : {std::vector<std::uint8_t>{SCAN_C},
                                                    std::vector<std::uint8_t>{SCAN_LEFT_SHIFT, SCAN_C}}) {
        // An empty result means that no ProgramExit was thrown and the program goes on.
        ASSERT_FALSE(answered_event(5, answer));
        EXPECT_EQ(m.vga.mode(), 0x13);
        EXPECT_EQ(m.vga.max_scan_line(), 0x47);
        EXPECT_EQ(m.vga.dac(), before);
        EXPECT_TRUE(m.interrupts_enabled());
    }
    EXPECT_EQ(shown.size(), 2u) << "both reports waited for their key";
    EXPECT_EQ(*pc::vga_window(), 0) << "the mode set clears video memory; the next frame draws it again";
}

struct TerminateCase {
    const char* name;
    std::vector<std::uint8_t> makes;
};

class Terminate : public CrashFixture, public ::testing::WithParamInterface<TerminateCase> {};

TEST_P(Terminate, AnyOtherKeyShutsDownAndExitsWithZeroWithoutTheEndScreen) {
    std::array<pc::FarPtr, 8> originals;
    // Copied before the event, so the vectors are later compared with values that shut_down cannot
    // have touched.
    for (std::uint8_t n = 0; n < 8; ++n) originals[n] = crash_state.saved_fault_vectors[n];
    const pc::FarPtr bios_timer = m.memory.vector(0x08);
    timer_install();
    set_video_mode(0x13);
    // Makes sure the timer service really took the vector; otherwise the check that it was given
    // back would prove nothing.
    ASSERT_NE(m.memory.vector(0x08), bios_timer);
    const std::uint32_t ticks_before = timer_state.tick_count;

    const std::optional<int> code = answered_event(0, GetParam().makes);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    EXPECT_GT(timer_state.tick_count, ticks_before) << "the timer service ran during the report";
    EXPECT_EQ(m.memory.vector(0x08), bios_timer);
    EXPECT_EQ(m.pit.divisor(), 65536u);
    for (std::uint8_t n = 0; n < 8; ++n) EXPECT_EQ(m.memory.vector(n), originals[n]) << int{n};
    EXPECT_EQ(m.vga.mode(), 0x03);
    EXPECT_TRUE(m.interrupts_enabled()) << "the exit from inside the handler leaves interrupts as they were";
    // Ten characters are enough to recognise the end screen in everything that was echoed.
    EXPECT_EQ(echo.find(std::string(end_screen_text, 10)), std::string::npos);
    // 0720h is a space (20h) with attribute 07h, the content of a cleared text cell.
    EXPECT_EQ(m.memory.read16(pc::TEXT_MEMORY), 0x0720) << "shut_down's mode set cleared the report";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, Terminate,
                         ::testing::Values(TerminateCase{"t", {SCAN_T}},
                                           TerminateCase{"shifted_T", {SCAN_LEFT_SHIFT, SCAN_T}},
                                           TerminateCase{"escape", {pc::SCAN_ESCAPE}},
                                           TerminateCase{"enter", {SCAN_ENTER}}),
                         [](const ::testing::TestParamInfo<TerminateCase>& param) { return param.param.name; });

TEST_F(Choice, AFaultBeforeTheTimerServiceLeavesTheTimeOfDayRunning) {
    const pc::FarPtr bios_timer = m.memory.vector(0x08);
    // The result is an optional, which equals 0 only if the program did end; an empty one fails
    // here.
    ASSERT_EQ(answered_event(6, {SCAN_T}), 0);
    EXPECT_EQ(m.memory.vector(0x08), bios_timer);
    EXPECT_EQ(m.pit.divisor(), 65536u);
    const std::uint32_t ticks = m.memory.read32(pc::BDA_TIMER_TICKS);
    // The bound makes a stopped time of day fail the check below instead of hanging the test.
    for (int i = 0; i < 20'000 && m.memory.read32(pc::BDA_TIMER_TICKS) == ticks; ++i) pc::in8(0x60);
    EXPECT_GT(m.memory.read32(pc::BDA_TIMER_TICKS), ticks);
}

// The event comes from the keyboard here, not from raise_cpu_event, so the path from the key to
// the report is covered as well.
TEST_F(Choice, PrintScreenBringsUpCode05AndAnotherDuringItIsNotNested) {
    set_video_mode(0x13);
    const auto print_screen = [this](std::uint64_t t_ms) {
        m.schedule(t_ms * pc::NS_PER_MS, [this] {
            // The bytes of a Print Screen press (E0 2A E0 37) and its release (E0 B7 E0 AA).
            for (const int c : {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}) m.keyboard.receive(static_cast<std::uint8_t>(c));
        });
    };
    print_screen(now_ms() + 10);
    print_screen(now_ms() + 100);  // while the first report waits
    keys_at(now_ms() + 200, {SCAN_C});
    // Falls between the second Print Screen at 100 ms and the C at 200 ms, so the screen kept is
    // the one after the nested attempt. The loop then runs on to 300 ms, time enough for a report
    // put off until after the first to reach the echo.
    look_at(now_ms() + 150);
    while (now_ms() < 300) pc::in8(0x60);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].lines[1], side(" Quorvane crash protection, code 05* "));
    EXPECT_EQ(count_of(echo, "code 05*"), 1u);
    EXPECT_EQ(m.vga.mode(), 0x13) << "after one C the show's mode is back";
}

TEST_F(Choice, AStaleKeyDoesNotAnswerTheReport) {
    keys_at(now_ms() + 5, {SCAN_SPACE});
    // T would end the program if the report took it from the BIOS buffer, where it lies before the
    // event is raised.
    keys_at(now_ms() + 6, {SCAN_T});
    while (now_ms() < 20) pc::in8(0x60);  // the show never reads the BIOS buffer
    keys_at(now_ms() + 400, {SCAN_C});
    const std::uint64_t began = now_ms();
    ASSERT_FALSE(event(5)) << "the T typed during the show did not end the program";
    // Shows that the old keys were dropped, not merely read as something harmless: the report
    // lasted until the new key came.
    EXPECT_GE(now_ms(), began + 400) << "the report waited for the C";
}

TEST_F(Choice, TwoFaultsInOneRunEachWaitForTheirOwnKey) {
    ASSERT_FALSE(answered_event(0, {SCAN_C}));
    // Raised after the first report has returned, so the guard against nesting must have been
    // released by then.
    ASSERT_FALSE(answered_event(6, {SCAN_C}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].lines[1], side(" Quorvane crash protection, code 00  "));
    EXPECT_EQ(shown[1].lines[1], side(" Quorvane crash protection, code 06  "));
    EXPECT_EQ(count_of(echo, "Press C to attempt to continue"), 2u);
}

}  // namespace
