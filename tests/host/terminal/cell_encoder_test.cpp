// The cell encoder: where the picture lies, the colour of each half cell,
// and the escape sequences of exactly the cells that changed.
#include "host/terminal/cell_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/services.h"
#include "tests/support/guest_machine.h"

namespace {

struct Screen {
    GuestMachine guest;
    pc::Machine& m = guest.machine;

    explicit Screen(std::uint8_t mode) { pc::set_video_mode(m, mode); }
    void dac(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        m.vga.write_dac_index(index);
        for (std::uint8_t c : {r, g, b}) m.vga.write_dac_data(c);
    }
    void fill(int x0, int y0, int w, int h, std::uint8_t index) {
        for (int y = y0; y < y0 + h; ++y) std::memset(m.memory.at(pc::GRAPHICS_MEMORY + y * 320 + x0), index, w);
    }
    void put(int column, int row, const char* text, std::uint8_t attribute) {
        for (; *text; ++text, ++column) {
            m.memory.write8(pc::TEXT_MEMORY + 2 * (row * 80 + column), static_cast<std::uint8_t>(*text));
            m.memory.write8(pc::TEXT_MEMORY + 2 * (row * 80 + column) + 1, attribute);
        }
    }
};

std::string encode(CellEncoder& encoder, pc::Machine& m, std::uint64_t refresh = 0) {
    std::string out;
    encoder.encode(m, refresh, out);
    return out;
}

TEST(CellEncoder, LaysThePictureOutAtFourToThreeCentred) {
    struct Case {
        int columns, rows;
        CellRect graphics, text;
    };
    const Case cases[] = {
        {160, 50, {13, 0, 133, 50}, {40, 12, 80, 25}},  // wide: bars left and right
        {80, 60, {0, 15, 80, 30}, {0, 17, 80, 25}},     // tall: bars above and below
        {80, 24, {8, 0, 64, 24}, {0, 0, 80, 24}},       // the classic terminal cuts the text screen's last row
        {8, 2, {1, 0, 5, 2}, {0, 0, 8, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const CellRect g = fit_graphics(c.columns, c.rows), t = fit_text(c.columns, c.rows);
        EXPECT_EQ(std::make_tuple(g.column, g.row, g.columns, g.rows),
                  std::make_tuple(c.graphics.column, c.graphics.row, c.graphics.columns, c.graphics.rows));
        EXPECT_EQ(std::make_tuple(t.column, t.row, t.columns, t.rows),
                  std::make_tuple(c.text.column, c.text.row, c.text.columns, c.text.rows));
    }
}

TEST(CellEncoder, PicksTheNearestXtermColour) {
    struct Case {
        std::uint32_t rgb;
        std::uint8_t xterm;
    };
    const Case cases[] = {
        {0x000000, 16},  {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46},
        {0x5F87AF, 67},  {0x808080, 244}, {0x080808, 232}, {0x0000AA, 19},
    };
    for (const Case& c : cases) EXPECT_EQ(xterm_colour(c.rgb), c.xterm) << std::hex << c.rgb;
}

// A 320 × 200 frame in a terminal of 8 × 2 cells: a picture of 5 × 2 cells,
// each half cell the average of 64 × 50 pixels, in black bars.
TEST(CellEncoder, DrawsHalfBlocksThenOnlyWhatChanged) {
    struct Case {
        ColourForm form;
        const char* whole;
        const char* changed;  // after DAC entry 2 turns blue
    };
    const Case cases[] = {
        {ColourForm::true_colour,
         "\x1b[1;1H\x1b[0;38;2;0;0;0;48;2;0;0;0m "
         "\x1b[38;2;255;0;0;48;2;0;255;0m▀\x1b[48;2;255;0;0m▀▀▀"
         "\x1b[48;2;255;128;128m▀"
         "\x1b[38;2;0;0;0;48;2;0;0;0m  "
         "\x1b[2;1H \x1b[38;2;255;0;0;48;2;255;0;0m▀▀▀▀▀\x1b[38;2;0;0;0;48;2;0;0;0m  ",
         "\x1b[1;2H\x1b[38;2;255;0;0;48;2;0;0;255m▀"},
        {ColourForm::palette_256,
         "\x1b[1;1H\x1b[0;38;5;16;48;5;16m "
         "\x1b[38;5;196;48;5;46m▀\x1b[48;5;196m▀▀▀"
         "\x1b[48;5;210m▀"
         "\x1b[38;5;16;48;5;16m  "
         "\x1b[2;1H \x1b[38;5;196;48;5;196m▀▀▀▀▀\x1b[38;5;16;48;5;16m  ",
         "\x1b[1;2H\x1b[38;5;196;48;5;21m▀"},
    };
    for (const Case& c : cases) {
        Screen s(pc::MODE_GRAPHICS_320X200);
        s.dac(1, 63, 0, 0);
        s.dac(2, 0, 63, 0);
        s.dac(3, 63, 63, 63);
        s.fill(0, 0, 320, 200, 1);
        s.fill(0, 50, 64, 50, 2);   // the lower half of the first picture cell
        s.fill(256, 50, 64, 25, 3); // half of the last one's lower half: an average
        CellEncoder encoder(c.form);
        encoder.set_size(8, 2);
        EXPECT_EQ(encode(encoder, s.m), c.whole);
        EXPECT_EQ(encode(encoder, s.m), "") << "an unchanged frame sends nothing";
        s.dac(2, 0, 0, 63);
        EXPECT_EQ(encode(encoder, s.m), c.changed);
        encoder.set_size(8, 2);
        EXPECT_EQ(encode(encoder, s.m).substr(0, 6), "\x1b[1;1H") << "a new size draws everything again";
    }
}

// Text mode: the characters themselves in their attribute colours through
// the DAC, the cursor underlined while lit, blinking characters hidden in
// the blink's off phase.
TEST(CellEncoder, DrawsTextModeAsCharacters) {
    Screen s(pc::MODE_TEXT_80X25);
    s.m.memory.write16(pc::BDA_CURSOR_POSITION, 0x0A0A);  // row 10, column 10
    CellEncoder encoder(ColourForm::true_colour);
    encoder.set_size(80, 25);
    const std::string whole = encode(encoder, s.m, 0);
    const std::size_t underline = whole.find("\x1b[4m \x1b[24m");
    EXPECT_NE(underline, std::string::npos) << "the cursor cell underlined";
    EXPECT_EQ(whole.find("[4m", underline + 2), std::string::npos) << "and no other";

    s.put(0, 0, "Hi\xC9", 0x1F);  // white on blue, and a box corner of code page 437
    s.put(5, 0, "B", 0x8E);       // blinking yellow
    EXPECT_EQ(encode(encoder, s.m, 0),
              "\x1b[1;1H\x1b[38;2;255;255;255;48;2;0;0;170mHi╔"
              "\x1b[2C\x1b[38;2;255;255;85;48;2;0;0;0mB");
    // Refresh 16: the blink is off (the character in its background colour), the cursor lit.
    EXPECT_EQ(encode(encoder, s.m, 16), "\x1b[1;6H\x1b[38;2;0;0;0mB");
    // Refresh 8: the cursor is off; the blink is on again.
    EXPECT_EQ(encode(encoder, s.m, 8), "\x1b[1;6H\x1b[38;2;255;255;85mB\x1b[11;11H\x1b[38;2;170;170;170m ");
}

}  // namespace
