// The cell encoder: where the picture lies, the colour of each half cell,
// and the escape sequences of exactly the cells that changed.
#include "host/terminal/cell_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/services.h"
#include "tests/support/guest_machine.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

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

// OKLab as its author gives it for sRGB's primaries and white.
TEST(CellEncoder, SeesColoursInOkLab) {
    struct Case {
        std::uint32_t rgb;
        OkLab lab;
    };
    const Case cases[] = {
        {0xFFFFFF, {1.0f, 0.0f, 0.0f}},
        {0xFF0000, {0.6279f, 0.2249f, 0.1258f}},
        {0x00FF00, {0.8664f, -0.2339f, 0.1795f}},
        {0x0000FF, {0.4520f, -0.0325f, -0.3115f}},
        {0x000000, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) EXPECT_LT(oklab_distance(oklab(c.rgb), c.lab), 0.002f) << std::hex << c.rgb;
}

// sRGB's transfer, both ways.
double to_linear(std::uint32_t rgb, int shift) {
    const double c = (rgb >> shift & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
std::uint32_t from_linear(const std::array<double, 3>& v) {
    std::uint32_t rgb = 0;
    for (double c : v) {
        c = std::clamp(c, 0.0, 1.0);
        rgb = rgb << 8 | static_cast<std::uint32_t>(std::lround(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055)));
    }
    return rgb;
}

// What colours mix to, seen from afar: their mean in linear light.
std::uint32_t mix(const std::vector<std::uint32_t>& colours) {
    std::array<double, 3> sum{};
    for (std::uint32_t rgb : colours) {
        for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += to_linear(rgb, 16 - 8 * k) / static_cast<double>(colours.size());
    }
    return from_linear(sum);
}

std::uint32_t pattern_mix(const XtermPattern& pattern) {
    std::vector<std::uint32_t> colours;
    for (std::uint8_t n : pattern) colours.push_back(xterm_rgb(n));
    return mix(colours);
}

// A colour of the 256 is itself four times. One the 256 lack is a mix of
// four that looks no farther from it than the nearest one alone; a dark
// blue of the formation's, which the nearest turns to grey or navy, mixes to
// well under that distance and stays as blue.
TEST(CellEncoder, MixesTheColoursTheXtermColoursLack) {
    enum Kind { in_the_256, lacking, dark_blue };
    struct Case {
        std::uint32_t rgb;
        Kind kind;
    };
    const Case cases[] = {
        {0x5F87AF, in_the_256}, {0x808080, in_the_256}, {0x000000, in_the_256}, {0xFFFFFF, in_the_256},
        {0x001840, dark_blue},  {0x0C2A55, dark_blue},  {0x103050, dark_blue},
        {0x204060, lacking},    {0x7A3010, lacking},    {0x123432, lacking},    {0x604020, lacking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        const XtermPattern pattern = xterm_pattern(c.rgb);
        EXPECT_TRUE(std::is_sorted(pattern.begin(), pattern.end(), [](std::uint8_t x, std::uint8_t y) {
            return oklab(xterm_rgb(x)).l < oklab(xterm_rgb(y)).l;
        })) << "darkest first";
        const std::uint8_t nearest = xterm_colour(c.rgb);
        if (c.kind == in_the_256) {
            EXPECT_EQ(xterm_rgb(nearest), c.rgb);
            EXPECT_EQ(pattern, (XtermPattern{nearest, nearest, nearest, nearest}));
            continue;
        }
        const OkLab want = oklab(c.rgb), mixed = oklab(pattern_mix(pattern));
        const float alone = oklab_distance(oklab(xterm_rgb(nearest)), want);
        EXPECT_LE(oklab_distance(mixed, want), alone + 1e-4f);
        if (c.kind != dark_blue) continue;
        EXPECT_LT(oklab_distance(mixed, want), 0.6f * alone);
        EXPECT_NEAR(mixed.b, want.b, 0.02f) << "the blue is lost";
    }
}

// The formation in a 160 × 50 terminal, in 256 colours against 24-bit: the
// mean OKLab distance over blocks of 2 × 2 half cells, each averaged in
// linear light as the eye blends a pattern. Nearest colours alone lose the
// dark blue to grey and measure about 0.056; the patterns about 0.037.
TEST(CellEncoder, TheFormationInTheXtermColoursLooksAsInTwentyFourBits) {
    const std::string dir = make_temp_dir();
    const ProgramResult run = run_program({VELKORIN_PATH, "--display", "none", "--virtual-time", "--order-ms", "4800",
                                           "--start-order", "9", "--screenshot", "4000", "--screenshot-dir", dir});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const PngFile shot = read_png_file(dir + "/frame-4000.png");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(shot.width, 320);
    ASSERT_TRUE(shot.indexed);
    Screen s(pc::MODE_GRAPHICS_320X200);
    for (std::size_t i = 0; i < shot.palette.size(); ++i) {
        const png_color c = shot.palette[i];
        s.dac(static_cast<std::uint8_t>(i), c.red >> 2, c.green >> 2, c.blue >> 2);
    }
    std::memcpy(s.m.memory.at(pc::GRAPHICS_MEMORY), shot.pixels.data(), shot.pixels.size());

    CellEncoder true_colour(ColourForm::true_colour), palette(ColourForm::palette_256);
    for (CellEncoder* e : {&true_colour, &palette}) {
        e->set_size(160, 50);
        encode(*e, s.m);
    }
    const auto block = [&](const CellEncoder& e, bool xterm, int column, int row) {
        std::vector<std::uint32_t> colours;
        for (int x : {column, column + 1}) {
            for (const TerminalCell& cell = e.cell(x, row); std::uint32_t c : {cell.foreground, cell.background}) {
                colours.push_back(xterm ? xterm_rgb(static_cast<std::uint8_t>(c)) : c);
            }
        }
        return oklab(mix(colours));
    };
    const CellRect picture = fit_graphics(160, 50);
    double total = 0;
    int blocks = 0;
    for (int row = picture.row; row < picture.row + picture.rows; ++row) {
        for (int column = picture.column; column + 1 < picture.column + picture.columns; column += 2, ++blocks) {
            total += oklab_distance(block(true_colour, false, column, row), block(palette, true, column, row));
        }
    }
    const double error = total / blocks;
    RecordProperty("oklab_error", std::to_string(error));
    std::printf("formation, 256 colours against 24-bit: mean OKLab distance %.4f\n", error);
    EXPECT_LT(error, 0.045);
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
