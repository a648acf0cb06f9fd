// BIOS and DOS services: video, teletype, vectors, exit, timer and keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine_fixture.h"
#include "platform/pc.h"

namespace pc::testing {
namespace {

// Writes the 80 by 25 cells straight into text memory, character at the even byte and attribute at
// the odd one, so no BIOS call takes part and the cursor stays where it was.
void fill_text(Machine& m, std::uint8_t ch, std::uint8_t attribute) {
    for (std::uint32_t i = 0; i < 80 * 25; ++i) {
        m.memory.write8(TEXT_MEMORY + 2 * i, ch);
        m.memory.write8(TEXT_MEMORY + 2 * i + 1, attribute);
    }
}

// Packs a window the way INT 10h AH=06h takes it: CH and CL hold the top left cell, DH and DL the
// bottom right, both inclusive, and BH the attribute for blanked cells. The function and line
// count go separately in AX.
Regs window(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right, std::uint8_t attribute) {
    Regs regs;
    regs.set_ch(top);
    regs.set_cl(left);
    regs.set_dh(bottom);
    regs.set_dl(right);
    regs.set_bh(attribute);
    return regs;
}

TEST_F(MachineTest, ScrollWithZeroLinesBlanksOnlyTheWindow) {
    fill_text(machine, 'x', 0x1F);
    call(0x10, 0x0600, window(2, 3, 4, 10, 0x4E));
    struct Cell {
        unsigned row, column;
        std::uint8_t ch, attribute;
    };
    // Two opposite corners and one inner cell must change. The other four cells each lie one step
    // outside a different edge, so an off-by-one on any side shows up.
    const Cell cells[] = {{2, 3, ' ', 0x4E}, {4, 10, ' ', 0x4E}, {3, 7, ' ', 0x4E}, {1, 3, 'x', 0x1F},
                          {5, 10, 'x', 0x1F}, {2, 2, 'x', 0x1F}, {4, 11, 'x', 0x1F}};
    for (const Cell& c : cells) {
        EXPECT_EQ(text_char(c.row, c.column), c.ch) << c.row << "," << c.column;
        EXPECT_EQ(text_attribute(c.row, c.column), c.attribute) << c.row << "," << c.column;
    }
}

TEST_F(MachineTest, ScrollByLinesMovesTheWindowUp) {
    // Column 5 of row r holds 'a' + r, so a letter tells which row it came from. Scrolling rows 1
    // to 6 by two brings 'd' from row 3 to row 1 and 'g' from row 6 to row 4, and blanks rows 5
    // and 6. Rows 0 and 7 lie outside and keep 'a' and 'h'.
    for (unsigned row = 0; row < 25; ++row) machine.memory.write8(TEXT_MEMORY + 2 * (row * 80 + 5), std::uint8_t('a' + row));
    call(0x10, 0x0602, window(1, 5, 6, 5, 0x17));
    EXPECT_EQ(text_char(0, 5), 'a');
    EXPECT_EQ(text_char(1, 5), 'd');
    EXPECT_EQ(text_char(4, 5), 'g');
    EXPECT_EQ(text_char(5, 5), ' ');
    EXPECT_EQ(text_attribute(6, 5), 0x17);
    EXPECT_EQ(text_char(7, 5), 'h');
}

TEST_F(MachineTest, SetCursorMovesWhereTheTeletypeWrites) {
    Regs regs;
    regs.set_dh(5);
    regs.set_dl(7);
    call(0x10, 0x0200, regs);
    // The cursor word holds the column in its low byte and the row in its high byte, so the
    // teletype call raises only the low one, from 7 to 8.
    EXPECT_EQ(machine.memory.read8(BDA_CURSOR_POSITION), 7);
    EXPECT_EQ(machine.memory.read8(BDA_CURSOR_POSITION + 1), 5);
    call(0x10, 0x0E00 | 'K');
    EXPECT_EQ(text_char(5, 7), 'K');
    EXPECT_EQ(machine.memory.read8(BDA_CURSOR_POSITION), 8);
}

TEST_F(MachineTest, TeletypeLineEndsKeepAttributesAndEcho) {
    call(0x10, 0x0600, window(0, 0, 24, 79, 0x0E));
    // Line feed moves down in the same column and carriage return goes back to column 0, so C
    // lands at row 1, column 0 and leaves the cursor word at 0x0101. The echo turns the pair into
    // a single newline.
    print("AB\n\rC$");
    EXPECT_EQ(text_char(0, 0), 'A');
    EXPECT_EQ(text_char(0, 1), 'B');
    EXPECT_EQ(text_char(1, 0), 'C');
    EXPECT_EQ(text_attribute(1, 0), 0x0E) << "the cell keeps its attribute";
    EXPECT_EQ(machine.memory.read16(BDA_CURSOR_POSITION), 0x0101);
    EXPECT_EQ(echoed, "AB\nC");
}

TEST_F(MachineTest, TeletypeScrollsAtTheBottomRowAndWrapsAtColumn80) {
    call(0x10, 0x0600, window(0, 0, 24, 79, 0x0E));
    print("top$");
    Regs regs;
    regs.set_dh(24);
    regs.set_dl(78);
    call(0x10, 0x0200, regs);
    print("YZ$");  // Z fills column 79 and wraps: the screen scrolls
    EXPECT_EQ(text_char(23, 78), 'Y');
    EXPECT_EQ(text_char(23, 79), 'Z');
    EXPECT_EQ(text_char(24, 0), ' ');
    // The row scrolled in takes attribute 0x07, not the 0x0E the screen was filled with.
    EXPECT_EQ(text_attribute(24, 0), 0x07) << "new bottom row";
    EXPECT_EQ(text_char(0, 0), ' ') << "row 0 scrolled away";
    EXPECT_EQ(machine.memory.read16(BDA_CURSOR_POSITION), 24u << 8);
    // The cursor is already on row 24, so this line feed scrolls once more and Z moves from row 23
    // to row 22.
    print("\n\r$");
    EXPECT_EQ(text_char(22, 79), 'Z');
}

TEST_F(MachineTest, PrintStringReadsDsDxWithoutNativeData) {
    const char text[] = "\xC9\xCD\xBB ok$";
    // 0x1234:0x0010 is linear 0x12340 + 0x10. The echo shows the code page 437 line-drawing bytes
    // as UTF-8, while text memory keeps the raw byte 0xC9.
    std::memcpy(machine.memory.at(0x12340 + 0x10), text, sizeof text);
    Regs regs;
    regs.ds = 0x1234;
    regs.set_dx(0x0010);
    call(0x21, 0x0900, regs);
    EXPECT_EQ(echoed, "╔═╗ ok");
    EXPECT_EQ(text_char(0, 0), 0xC9);
}

TEST_F(MachineTest, AModeSetBeginsANewLineOfTheEchoOnlyWhereTheTextStoppedMidLine) {
    // This text ends at a line start, so the next mode set adds nothing to the echo. The prompt
    // stops mid-line: the first mode set after it adds one newline and the second, now at a line
    // start, adds none.
    print("one\n\r$");
    call(0x10, 0x0013);
    print("prompt : $");
    call(0x10, 0x0003);
    call(0x10, 0x0003);
    EXPECT_EQ(echoed, "one\nprompt : \n");
}

TEST_F(MachineTest, DosSetsAndGetsVectorsInMemory) {
    struct Case {
        std::uint8_t vector;
        FarPtr handler;
    };
    // Vector n sits at address 4n, offset word first and then segment. The cases include both ends
    // of the table: 0x00 at address 0 and 0xFF at 0x3FC.
    const Case cases[] = {{0x88, {0x5678, 0x1234}}, {0x00, {0x0001, 0xF000}}, {0xFF, {0xFFFF, 0xFFFF}}};
    for (const Case& c : cases) {
        Regs set;
        set.ds = c.handler.segment;
        set.set_dx(c.handler.offset);
        call(0x21, static_cast<std::uint16_t>(0x2500 | c.vector), set);
        EXPECT_EQ(machine.memory.read16(4u * c.vector), c.handler.offset);
        EXPECT_EQ(machine.memory.read16(4u * c.vector + 2), c.handler.segment);
        const Regs got = call(0x21, static_cast<std::uint16_t>(0x3500 | c.vector));
        EXPECT_EQ(got.es, c.handler.segment);
        EXPECT_EQ(got.bx(), c.handler.offset);
    }
}

TEST_F(MachineTest, ExitThrowsTheCode) {
    for (const std::uint8_t code : {std::uint8_t{0}, std::uint8_t{19}, std::uint8_t{255}}) {
        try {
            call(0x21, static_cast<std::uint16_t>(0x4C00 | code));
            // Reached only if the call returns, since the exit service has to leave by throwing.
            ADD_FAILURE() << "INT 21h 4Ch returned";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, code);
        }
    }
}

TEST_F(MachineTest, ModeSetClearsMemoryAndLoadsTheDefaultPalette) {
    std::memset(machine.memory.at(GRAPHICS_MEMORY), 0x55, 0x10000);
    // Only the red of entry 1 is written, which leaves the DAC's three-write cycle unfinished. The
    // mode set must still bring the entry to 0, 0, 42.
    machine.out8(DAC_WRITE_INDEX_PORT, 1);
    machine.out8(DAC_DATA_PORT, 9);
    call(0x10, 0x0013);
    EXPECT_EQ(machine.memory.read8(GRAPHICS_MEMORY), 0);
    EXPECT_EQ(machine.memory.read8(GRAPHICS_MEMORY + 0xFFFF), 0);
    struct Entry {
        std::uint8_t index, r, g, b;
    };
    // The table is flat with three bytes an entry, so entry 16 starts at byte 48. Components run
    // from 0 to 63.
    const auto check = [&](const Entry& e) {
        const DacTable& dac = machine.vga.dac();
        EXPECT_EQ(dac[3 * e.index], e.r) << int(e.index);
        EXPECT_EQ(dac[3 * e.index + 1], e.g) << int(e.index);
        EXPECT_EQ(dac[3 * e.index + 2], e.b) << int(e.index);
    };
    for (const Entry& e : {Entry{1, 0, 0, 42}, Entry{6, 42, 21, 0}, Entry{15, 63, 63, 63}, Entry{16, 0, 0, 0},
                           Entry{31, 63, 63, 63}, Entry{32, 0, 0, 63}, Entry{40, 63, 0, 0}, Entry{48, 0, 63, 0},
                           Entry{104, 0, 0, 28}, Entry{247, 11, 12, 16}, Entry{248, 0, 0, 0}})
        check(e);
    Regs mode = call(0x10, 0x0F00);
    EXPECT_EQ(mode.al(), 0x13);
    EXPECT_EQ(mode.ah(), 40);

    fill_text(machine, 'x', 0x1F);
    call(0x10, 0x0003);
    EXPECT_EQ(text_char(12, 40), 0x20);
    EXPECT_EQ(text_attribute(24, 79), 0x07);
    // In the text palette, bits 0 to 2 of the index add 42 to blue, green and red, and bits 3 to 5
    // add 21 in the same order. 0x14 sets bits 2 and 4, giving red 42 and green 21.
    for (const Entry& e : {Entry{0x3F, 63, 63, 63}, Entry{0x14, 42, 21, 0}, Entry{0x07, 42, 42, 42},
                           Entry{0x38, 21, 21, 21}, Entry{0x01, 0, 0, 42}})
        check(e);
    mode = call(0x10, 0x0F00);
    EXPECT_EQ(mode.al(), 0x03);
    EXPECT_EQ(mode.ah(), 80);
    EXPECT_EQ(mode.bh(), 0);

    machine.memory.write8(GRAPHICS_MEMORY + 100, 0x77);
    call(0x10, 0x0093);  // bit 7: keep video memory
    EXPECT_EQ(machine.memory.read8(GRAPHICS_MEMORY + 100), 0x77);
}

TEST_F(MachineTest, ReadDacBlockIntoMemoryOrNativeBuffer) {
    call(0x10, 0x0013);
    std::uint8_t native[6] = {};
    Regs regs;
    // BX is the first entry and CX the count: white entry 15, then black entry 16.
    regs.set_bx(15);
    regs.set_cx(2);
    regs.native_out = native;
    call(0x10, 0x1017, regs);
    const std::uint8_t expected[6] = {63, 63, 63, 0, 0, 0};
    EXPECT_EQ(std::memcmp(native, expected, 6), 0);

    // Starting from fresh registers drops the native buffer, so the block goes to ES:DX, linear
    // 0x20004: 256 entries of three bytes, 768 in all.
    regs = Regs{};
    regs.set_bx(0);
    regs.set_cx(256);
    regs.es = 0x2000;
    regs.set_dx(0x0004);
    call(0x10, 0x1017, regs);
    EXPECT_EQ(std::memcmp(machine.memory.at(0x20004), machine.vga.dac().data(), 768), 0);
}

TEST_F(MachineTest, BiosTimerCountsTicksAndRollsOverAtMidnight) {
    run_until(NS_PER_SECOND);
    // The timer runs at about 18.2 ticks a second, so one second completes 18. Each must also be
    // acknowledged once at the interrupt controller.
    EXPECT_EQ(machine.memory.read32(BDA_TIMER_TICKS), 18u);
    EXPECT_EQ(machine.pic.eoi_count(), 18u);
    EXPECT_EQ(machine.pic.in_service_mask(), 0);

    // 0x1800AF is the last count of the day. The next tick must wrap to 0 and set the overflow
    // byte instead of storing 0x1800B0.
    machine.memory.write32(BDA_TIMER_TICKS, 0x1800AF);
    run_until(machine.pit.next_tick_ns() + SAFE_POINT_STEP_NS);
    EXPECT_EQ(machine.memory.read32(BDA_TIMER_TICKS), 0u);
    EXPECT_EQ(machine.memory.read8(BDA_TIMER_OVERFLOW), 1);
}

// Keyboard: codes through IRQ 1 and INT 09h into the buffer, read by INT 16h.
struct KeyCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Scan codes as the keyboard sends them; bit 7 marks a release, so 0x9E releases 0x1E.
    std::vector<std::uint8_t> codes;
    // Expected words in reading order, scan code in the high byte and character in the low one.
    std::vector<std::uint16_t> keys;
};

class BiosKeyboard : public MachineFixture<::testing::TestWithParam<KeyCase>> {};

TEST_P(BiosKeyboard, CodesBecomeKeyWords) {
    for (std::uint8_t code : GetParam().codes) machine.keyboard.receive(code);
    machine.safe_point();
    for (std::uint16_t key : GetParam().keys) {
        const Regs test = call(0x16, 0x0100);
        // This has to stop the test, because the read below waits for a key when the buffer is
        // empty.
        ASSERT_FALSE(test.zero_flag());
        EXPECT_EQ(test.ax(), key) << "peek";
        EXPECT_EQ(call(0x16, 0x0000).ax(), key) << "read";
    }
    EXPECT_TRUE(call(0x16, 0x0100).zero_flag()) << "buffer empty after the expected keys";
}

// In "shifted", 0x2A holds Shift, so 0x1E gives 'A' (0x1E41); after 0xAA lets go, the same code
// gives 'a' (0x1E61). In "caps_lock" the lock alone makes 'C', and Shift on top of it turns the
// letter back to 'c'. Ctrl with C gives character 3.
INSTANTIATE_TEST_SUITE_P(
    Us, BiosKeyboard,
    ::testing::Values(KeyCase{"letter", {0x1E, 0x9E}, {0x1E61}},
                      KeyCase{"shifted", {0x2A, 0x1E, 0x9E, 0xAA, 0x1E}, {0x1E41, 0x1E61}},
                      KeyCase{"c_and_digits", {0x2E, 0x02, 0x0B}, {0x2E63, 0x0231, 0x0B30}},
                      KeyCase{"caps_lock", {0x3A, 0xBA, 0x2E, 0x2A, 0x2E}, {0x2E43, 0x2E63}},
                      KeyCase{"escape_enter", {0x01, 0x1C}, {0x011B, 0x1C0D}},
                      KeyCase{"ctrl_c", {0x1D, 0x2E}, {0x2E03}},
                      KeyCase{"keypad_star_is_no_print_screen", {0x37}, {0x372A}},
                      KeyCase{"extended_cursor", {0xE0, 0x48, 0xE0, 0xC8}, {0x48E0}},
                      KeyCase{"breaks_only", {0x9E, 0x81}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(MachineTest, PrintScreenRaisesInt05) {
    int calls = 0;
    machine.memory.set_vector(0x05, machine.register_routine([&](Regs&, std::uint16_t) { ++calls; }));
    // The 0x2A and 0xAA after the 0xE0 prefixes are shift codes the key sends around its own. Of
    // the four pairs only 0xE0 0x37, the press, may raise the interrupt, hence exactly one call.
    const std::uint8_t codes[] = {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA};  // as the key sends them
    for (const std::uint8_t code : codes) machine.keyboard.receive(code);
    machine.safe_point();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(call(0x16, 0x0100).zero_flag()) << "Print Screen puts no key in the buffer";
    EXPECT_EQ(machine.pic.in_service_mask(), 0);
}

TEST_F(MachineTest, ReadKeyWaitsForAScheduledKey) {
    // Nothing is in the buffer when the read starts, so the read itself has to move machine time
    // on to 10 ms for the key to arrive.
    machine.schedule(10'000'000, [this] { machine.keyboard.receive(0x2E); });
    const Regs key = call(0x16, 0x0000);
    EXPECT_EQ(key.ax(), 0x2E63);
    EXPECT_GE(machine.now_ns(), 10'000'000u);
}

TEST_F(MachineTest, KeysReachAReportWaitingInsidePrintScreen) {
    // A report entered from INT 05h inside INT 09h still gets its key.
    std::uint16_t key = 0;
    machine.memory.set_vector(0x05, machine.register_routine([&](Regs&, std::uint16_t) {
        // The time is absolute, so the delay is added to the present. The key comes while the
        // handler is already waiting in INT 16h, so its IRQ 1 must get through although the INT
        // 09h that led here has not returned.
        machine.schedule(machine.now_ns() + 1'000'000, [this] { machine.keyboard.receive(0x14); });
        key = call(0x16, 0x0000).ax();
    }));
    machine.keyboard.receive(0xE0);
    machine.keyboard.receive(0x37);
    machine.safe_point();
    EXPECT_EQ(key, 0x1474);
}

}  // namespace
}  // namespace pc::testing
