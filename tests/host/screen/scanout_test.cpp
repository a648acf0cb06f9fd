// What the monitor shows: graphics through the DAC, text through the font,
// the attribute mapping and the DAC, blinking, the cursor; the font's box
// characters; the sharp scaler's taps.
#include <gtest/gtest.h>

#include <set>

#include "host/screen/font_cp437.h"
#include "host/screen/scanout.h"
#include "host/window/sharp_scale.h"
#include "platform/services.h"
#include "tests/support/guest_machine.h"

namespace {

// Resolves a pixel the way a viewer of the image would: the pixel is an index, and its colour is
// the three bytes at 3 × index in the image's own palette, packed with red in the highest used
// byte.
std::uint32_t xrgb_at(const IndexedImage& image, int x, int y) {
    const std::uint8_t i = image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return std::uint32_t{image.rgb[3u * i]} << 16 | std::uint32_t{image.rgb[3u * i + 1]} << 8 | image.rgb[3u * i + 2];
}

// The index must be written first and the components in the order red, green, blue, since the DAC
// tells them apart only by their order. Each component has six bits, 0 to 63.
void set_dac(pc::Machine& m, std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    m.vga.write_dac_index(index);
    m.vga.write_dac_data(r);
    m.vga.write_dac_data(g);
    m.vga.write_dac_data(b);
}

// A cell is two bytes, the character and then its attribute, with 80 cells to a row. Row 2, column
// 1 starts at byte 2 × 161 = 322.
void put_cell(pc::Machine& m, int row, int column, std::uint8_t code, std::uint8_t attribute) {
    m.memory.write8(pc::TEXT_MEMORY + 2u * static_cast<unsigned>(row * 80 + column), code);
    m.memory.write8(pc::TEXT_MEMORY + 2u * static_cast<unsigned>(row * 80 + column) + 1, attribute);
}

TEST(ScanOut, GraphicsGoThroughTheDacWidenedToEightBits) {
    GuestMachine guest;
    pc::Machine& m = guest.machine;
    pc::set_video_mode(m, pc::MODE_GRAPHICS_320X200);
    struct Case {
        int x, y;
        std::uint8_t index, r, g, b;
        std::uint32_t shown;
    };
    // The pixels sit in the four corners, where a wrong width or offset shows. Widening shifts a
    // component left by two and fills the low bits from its top two: 32 becomes 80h + 2 = 82h, and
    // 63 becomes FFh, so full brightness stays full.
    const Case cases[] = {
        {0, 0, 1, 63, 0, 0, 0xFF0000},
        {319, 0, 2, 1, 2, 3, 0x04080C},
        {0, 199, 3, 32, 16, 48, 0x8241C3},
        {319, 199, 255, 63, 63, 63, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        m.memory.write8(pc::GRAPHICS_MEMORY + static_cast<unsigned>(c.y * 320 + c.x), c.index);
        set_dac(m, c.index, c.r, c.g, c.b);
    }
    IndexedImage native, doubled;
    scan_out(m, 0, native);
    scan_out_640x400(m, 0, doubled);
    ASSERT_EQ(native.width, 320);
    ASSERT_EQ(native.height, 200);
    ASSERT_EQ(doubled.width, 640);
    ASSERT_EQ(doubled.height, 400);
    for (const Case& c : cases) {
        EXPECT_EQ(xrgb_at(native, c.x, c.y), c.shown) << c.x << "," << c.y;
        // Each source pixel must fill a block of two by two: (319, 199) covers columns 638 and 639
        // of rows 398 and 399.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(xrgb_at(doubled, 2 * c.x + dx, 2 * c.y + dy), c.shown);
    }
    std::array<std::uint32_t, 320 * 200> xrgb{};
    expand_to_xrgb(native, xrgb.data());
    // The expanded picture is stored row by row, so pixel (0, 199) of the third case is at 199 ×
    // 320.
    EXPECT_EQ(xrgb[199 * 320], 0x8241C3u);
}

TEST(ScanOut, TextColoursGoThroughTheAttributeMappingIntoTheDac) {
    GuestMachine guest;
    pc::Machine& m = guest.machine;
    // The low four bits of an attribute choose the foreground and the next three the background.
    // Both go through the same mapping to a DAC entry: in 68h, foreground 8 becomes 38h and
    // background 6 becomes 14h.
    struct Case {
        std::uint8_t attribute;
        std::uint8_t foreground, background;  // DAC entries
    };
    const Case cases[] = {
        {0x07, 0x07, 0x00}, {0x0E, 0x3E, 0x00}, {0x1F, 0x3F, 0x01},
        {0x06, 0x14, 0x00},  // brown comes from entry 14h, not 06h
        {0x68, 0x38, 0x14}, {0x70, 0x00, 0x07},
    };
    m.memory.write16(pc::BDA_CURSOR_POSITION, 0x1800);  // cursor out of the way, row 24
    // A full block shows nothing but foreground and a space nothing but background, so one pixel
    // from the middle of each cell is enough to read either colour.
    for (std::size_t i = 0; i < std::size(cases); ++i) put_cell(m, 2, static_cast<int>(i), 0xDB, cases[i].attribute);
    for (std::size_t i = 0; i < std::size(cases); ++i) put_cell(m, 3, static_cast<int>(i), ' ', cases[i].attribute);
    IndexedImage image;
    scan_out(m, 0, image);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int x = static_cast<int>(i) * 8 + 3;
        EXPECT_EQ(image.pixels[static_cast<std::size_t>((2 * 16 + 8) * 640 + x)], cases[i].foreground) << i;
        EXPECT_EQ(image.pixels[static_cast<std::size_t>((3 * 16 + 8) * 640 + x)], cases[i].background) << i;
    }
    // A program that rewrites entry 3Eh changes the colour of yellow text.
    set_dac(m, 0x3E, 10, 20, 30);
    // The image holds a palette of its own, so the change shows only after another scan. The
    // components 10, 20 and 30 widen to 28h, 51h and 79h.
    scan_out(m, 0, image);
    EXPECT_EQ(xrgb_at(image, 1 * 8 + 3, 2 * 16 + 8), 0x285179u);
}

TEST(ScanOut, TextIsDrawnWithTheFontCellByCell) {
    GuestMachine guest;
    pc::Machine& m = guest.machine;
    // The cursor shares row 24 with the characters but stands in column 0, clear of columns 76 to
    // 79, so its lines cannot disturb the comparison.
    m.memory.write16(pc::BDA_CURSOR_POSITION, 0x1800);
    const std::uint8_t codes[] = {'A', 0xC9, 0xB1, '~'};
    for (int i = 0; i < 4; ++i) put_cell(m, 24, 76 + i, codes[i], 0x0F);
    IndexedImage image;
    scan_out(m, 0, image);
    for (int i = 0; i < 4; ++i) {
        for (int line = 0; line < 16; ++line) {
            for (int x = 0; x < 8; ++x) {
                // The leftmost pixel is the highest bit of a font row. Shifting left by x brings
                // pixel x to bit 7, so x = 0 tests 80h and x = 7 tests 01h.
                const bool lit = (font_cp437[codes[i]][static_cast<std::size_t>(line)] << x) & 0x80;
                const std::uint8_t shown = image.pixels[static_cast<std::size_t>((24 * 16 + line) * 640 + (76 + i) * 8 + x)];
                EXPECT_EQ(shown, lit ? 0x3F : 0x00) << "code " << int{codes[i]} << " line " << line << " x " << x;
            }
        }
    }
}

TEST(ScanOut, BlinkingCharactersAndTheCursorFollowTheRefreshes) {
    GuestMachine guest;
    pc::Machine& m = guest.machine;
    // Bit 7 of the attribute means blinking, not a bright background: 8Eh is yellow on black, and
    // the cell shows entry 00h while the character is off.
    put_cell(m, 5, 10, 0xDB, 0x8E);  // blinking yellow block
    put_cell(m, 7, 40, ' ', 0x0E);   // the cursor's cell
    m.memory.write8(pc::BDA_CURSOR_POSITION, 40);
    m.memory.write8(pc::BDA_CURSOR_POSITION + 1, 7);
    struct Case {
        std::uint64_t refresh;
        bool character_on, cursor_on;
    };
    // The character is on for 16 refreshes and off for 16, the cursor on for 8 and off for 8. The
    // cases stand on both sides of these changes: at 8 only the cursor goes out, at 16 it is back
    // while the character is gone, and at 32 both start again.
    const Case cases[] = {{0, true, true}, {7, true, true}, {8, true, false}, {15, true, false},
                          {16, false, true}, {24, false, false}, {32, true, true}};
    IndexedImage image;
    for (const Case& c : cases) {
        scan_out(m, c.refresh, image);
        EXPECT_EQ(image.pixels[(5 * 16 + 8) * 640 + 10 * 8 + 4], c.character_on ? 0x3E : 0x00) << c.refresh;
        for (int line = 0; line < 16; ++line) {
            // All 16 lines of the cell are checked, so the cursor must light these lines and leave
            // the others dark. It takes the foreground colour of its cell, although the cell holds
            // a space.
            const bool cursor_line = line == CURSOR_FIRST_LINE || line == CURSOR_LAST_LINE;
            EXPECT_EQ(image.pixels[static_cast<std::size_t>((7 * 16 + line) * 640 + 40 * 8 + 2)],
                      c.cursor_on && cursor_line ? 0x3E : 0x00)
                << c.refresh << " line " << line;
        }
    }
}

// A refresh owns the time from its start up to, but not including, the start of the next, so the
// last unit before a boundary still belongs to the earlier one. Numbers 69 and 70 lie on either
// side of a full second.
TEST(ScanOut, RefreshNumbersFollowThe70HzBoundaries) {
    for (std::uint64_t k : {0ull, 1ull, 69ull, 70ull, 12'345ull}) {
        EXPECT_EQ(refresh_at(pc::refresh_start(k)), k);
        EXPECT_EQ(refresh_at(pc::refresh_start(k + 1) - 1), k);
    }
}

// The column of pixels a glyph lights on every one of its rows, and the row
// it lights across its whole width: where box characters join their neighbours.
int vertical_stroke(std::uint8_t code) {
    // Starts with all eight columns and drops each one that some row leaves dark. The result is a
    // bit mask, not a column number: 18h would mean the fourth and fifth pixels, and 0 that no
    // column runs the full height.
    std::uint8_t all = 0xFF;
    for (std::uint8_t row : font_cp437[code]) all &= row;
    return all;
}

TEST(Font, TheBoxCharactersJoinTheirNeighbours) {
    // Horizontal pieces of single-line boxes meet the full-width rows of ─.
    const auto& dash = font_cp437[0xC4];
    int dash_row = -1;
    for (int line = 0; line < 16; ++line) if (dash[static_cast<std::size_t>(line)] == 0xFF) dash_row = line;
    // The row is used as an index below, so the test must stop here if no full-width row was
    // found.
    ASSERT_GE(dash_row, 0);
    struct Joins {
        std::size_t code;
        bool left, right, up, down;
    };
    const Joins pieces[] = {
        {0xDA, false, true, false, true},  {0xBF, true, false, false, true},  // ┌ ┐
        {0xC0, false, true, true, false},  {0xD9, true, false, true, false},  // └ ┘
        {0xC3, false, true, true, true},   {0xB4, true, false, true, true},   // ├ ┤
        {0xC2, true, true, false, true},   {0xC1, true, true, true, false},   // ┬ ┴
        {0xC5, true, true, true, true},    {0xB3, false, false, true, true},  // ┼ │
    };
    // The column that │ fills on every row.
    const int bar = vertical_stroke(0xB3);
    // With an empty mask the comparisons for up and down would hold for any glyph and prove
    // nothing.
    ASSERT_NE(bar, 0);
    for (const Joins& j : pieces) {
        const auto& glyph = font_cp437[j.code];
        // Where the dash's row crosses this glyph, bit 7 is the pixel at the left edge of the cell
        // and bit 0 the one at the right edge. A lit edge pixel means the line runs on into that
        // neighbour.
        const std::uint8_t across = glyph[static_cast<std::size_t>(dash_row)];
        EXPECT_EQ((across & 0x80) != 0, j.left) << std::hex << j.code;
        EXPECT_EQ((across & 0x01) != 0, j.right) << std::hex << j.code;
        // Going up, the whole width of the bar must reach the top row, and going down the bottom
        // row. The corner DAh has it only at the bottom.
        EXPECT_EQ((glyph[0] & bar) == bar, j.up) << std::hex << j.code;
        EXPECT_EQ((glyph[15] & bar) == bar, j.down) << std::hex << j.code;
    }
    // The full block fills the cell; blanks are blank.
    for (std::uint8_t row : font_cp437[0xDB]) EXPECT_EQ(row, 0xFF);
    for (std::size_t code : {0x00u, 0x20u, 0xFFu}) {
        for (std::uint8_t row : font_cp437[code]) EXPECT_EQ(row, 0) << code;
    }
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::array<std::uint8_t, FONT_HEIGHT>> seen;
    // Codes 00h, 20h and FFh are left out because they are all blank and would count as repeats of
    // one another.
    for (int code = 1; code < 255; ++code) {
        if (code == 0x20) continue;
        const auto& glyph = font_cp437[static_cast<std::size_t>(code)];
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << std::hex << code << " repeats a glyph";
    }
}

// A tap names a source pixel and how much of the following one to mix in. At whole multiples
// nothing is mixed: from 320 to 960, output pixel 5 takes source pixel 5 × 320 / 960 = 1 with
// weight 0.
TEST(SharpScale, WholeMultiplesAreNearestNeighbour) {
    for (const auto& [src, dst] : {std::pair{320, 960}, std::pair{200, 600}, std::pair{640, 1280}, std::pair{7, 7}}) {
        const std::vector<ScaleTap> taps = sharp_taps(src, dst);
        ASSERT_EQ(static_cast<int>(taps.size()), dst);
        for (int j = 0; j < dst; ++j) {
            EXPECT_EQ(taps[static_cast<std::size_t>(j)].first, j * src / dst) << src << "->" << dst;
            EXPECT_EQ(taps[static_cast<std::size_t>(j)].weight, 0) << src << "->" << dst;
        }
    }
}

TEST(SharpScale, OtherSizesBlendOnlyAcrossPixelEdges) {
    // 200 rows at 3.6 output rows each: pre-scaled 4×, then fitted linearly.
    const std::vector<ScaleTap> taps = sharp_taps(200, 720);
    int blended = 0;
    for (int j = 0; j < 720; ++j) {
        const ScaleTap t = taps[static_cast<std::size_t>(j)];
        // The output row's centre lies in source row j / 3.6 or on its edge with the next.
        const double centre = (j + 0.5) / 3.6;
        // The tap may start at the row that holds the centre or one row before it, since a blend
        // also reaches into the following row. For j = 4 the centre is 4.5 / 3.6 = 1.25, so it may
        // start at row 1 or row 0.
        EXPECT_LE(t.first, static_cast<int>(centre)) << j;
        EXPECT_GE(t.first + 1, static_cast<int>(centre)) << j;
        if (t.weight) ++blended;
    }
    // At most one blended output row per source edge, so most rows stay pure.
    EXPECT_GT(blended, 0);
    EXPECT_LE(blended, 200);

    SharpScaler scaler;
    // Each source pixel spans 3.5 output pixels, so the edge between them falls in the middle of
    // output pixel 3. That is the one pixel that may be grey.
    scaler.resize(2, 1, 7, 1);
    const std::uint32_t src[2] = {0x000000, 0xFFFFFF};
    std::uint32_t dst[7] = {};
    scaler.scale(src, dst, 7);
    EXPECT_EQ(dst[0], 0x000000u);
    EXPECT_EQ(dst[6], 0xFFFFFFu);
    for (int i = 1; i < 7; ++i) EXPECT_GE(dst[i] & 0xFF, dst[i - 1] & 0xFF) << i;  // a single ramp, no ringing
    int grey = 0;
    // Adds one for each pixel that is neither pure black nor pure white.
    for (std::uint32_t p : dst) grey += p != 0 && p != 0xFFFFFF;
    EXPECT_EQ(grey, 1);
}

}  // namespace
