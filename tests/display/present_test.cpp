/*
 * Runs the screen copies, background fills and overlay blits on known pixels and reads the result
 * back. The two presenters move view rows 16 to 183 from back_buffer to the simulated screen and
 * draw white lines at rows 15 and 184; present_wipe also follows display_state.wipe_row, which
 * must be set before the call. The fills and blits are checked in back_buffer itself. That buffer
 * is shared, so each test or its fixture fills it first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "intro/display/present.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

namespace {

struct PresentFixture : ::testing::Test {
    GuestMachine g;
    std::uint8_t* screen = nullptr;

    void SetUp() override {
        reset_intro_state();
        set_video_mode(0x13);
        screen = g.machine.memory.at(pc::GRAPHICS_MEMORY);
        // Every back-buffer row y holds the value y, so a shown row tells its source.
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            std::memset(back_buffer.data() + y * SCREEN_WIDTH, y, SCREEN_WIDTH);
        }
        // Four pixels of row 16 break the pattern to give the wipe mask other inputs. This is why
        // the letterbox test compares whole rows only from 17 on, and why the wipe test looks at
        // column 5.
        back_buffer[VIEW_OFFSET] = 255;
        back_buffer[VIEW_OFFSET + 1] = 63;
        back_buffer[VIEW_OFFSET + 2] = 31;
        back_buffer[VIEW_OFFSET + 3] = 200;
    }
    std::uint8_t shown(int x, int y) const { return screen[y * SCREEN_WIDTH + x]; }
    bool row_is(int y, std::uint8_t value) const {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (shown(x, y) != value) return false;
        }
        return true;
    }
    // The bars are black here only on a screen cleared beforehand, since the presenters leave them
    // as they were.
    void expect_borders_and_bars() const {
        EXPECT_TRUE(row_is(15, 255));
        EXPECT_TRUE(row_is(184, 255));
        for (int y : {0, 14, 185, 199}) EXPECT_TRUE(row_is(y, 0)) << "bar row " << y;
    }
};

TEST_F(PresentFixture, LetterboxedCopiesTheViewBetweenTwoWhiteLines) {
    present_letterboxed();
    for (int y = 17; y <= 183; ++y) ASSERT_TRUE(row_is(y, static_cast<std::uint8_t>(y))) << y;
    EXPECT_EQ(shown(0, 16), 255);
    expect_borders_and_bars();
}

TEST_F(PresentFixture, WipeRowCases) {
    struct Case {
        std::int16_t wipe_row;
        int white_screen_row;      // -1: none
        int full_colour_rows;      // screen rows 16 … 16 + n − 1 unmasked
    };
    // wipe_row 0 puts the white line on row 16 with no full-colour row above it; 167 puts it on
    // the last view row, 183, below 167 full rows. From 168 on the line is past the view and all
    // 168 rows have full colour, while -1 leaves the whole view dim.
    for (const Case c : {Case{-1, -1, 0}, Case{0, 16, 0}, Case{167, 183, 167}, Case{168, -1, 168},
                         Case{300, -1, 168}}) {
        std::memset(screen, 0, 64000);
        display_state.wipe_row = c.wipe_row;
        present_wipe();
        for (int i = 0; i < VIEW_ROWS; ++i) {
            const int y = VIEW_FIRST_ROW + i;
            if (y == c.white_screen_row) {
                EXPECT_TRUE(row_is(y, 255)) << c.wipe_row;
            } else if (i < c.full_colour_rows) {
                EXPECT_EQ(shown(5, y), y) << c.wipe_row << " row " << y;
            } else {
                // Below the line each screen row shows the back-buffer row above it.
                const int source = c.white_screen_row >= 0 ? y - 1 : y;
                // For wipe_row 0, screen row 40 shows source row 39: 39 & 48 = 32.
                EXPECT_EQ(shown(5, y), source & WIPE_MASK) << c.wipe_row << " row " << y;
            }
        }
        expect_borders_and_bars();
    }
}

// The mask keeps bits 4 and 5, so the results are 0, 16, 32 or 48. 200 is 0xC8, with both bits
// clear, and gives 0.
TEST_F(PresentFixture, WipeMaskKeepsFourDimLevels) {
    display_state.wipe_row = -1;
    present_wipe();
    EXPECT_EQ(shown(0, 16), 48);   // 255
    EXPECT_EQ(shown(1, 16), 48);   // 63
    EXPECT_EQ(shown(2, 16), 16);   // 31
    EXPECT_EQ(shown(3, 16), 0);    // 200
}

TEST_F(PresentFixture, ThePresentationNeverWritesTheBars) {
    std::memset(screen, 0x77, 64000);
    present_letterboxed();
    display_state.wipe_row = 40;
    present_wipe();
    for (int y : {0, 7, 14, 185, 199}) EXPECT_TRUE(row_is(y, 0x77)) << y;
}

TEST(Background, GradientBandsStopAtTheEndOfTheBuffer) {
    back_buffer.fill(0xAA);
    fill_view_gradient();
    struct Row {
        int y;
        std::uint8_t colour;
    };
    // Bands are 12 rows high and count down from 15 at row 16: row 183 is 167 rows in, band 13,
    // colour 2. Band 15, colour 0, would run to row 207, but the buffer ends at 199.
    for (const Row r : {Row{15, 0xAA}, Row{0, 0xAA}, Row{16, 15}, Row{27, 15}, Row{28, 14}, Row{183, 2},
                        Row{184, 1}, Row{195, 1}, Row{196, 0}, Row{199, 0}}) {
        for (int x : {0, 160, 319}) EXPECT_EQ(back_buffer[static_cast<std::size_t>(r.y * SCREEN_WIDTH + x)], r.colour) << r.y;
    }
}

TEST(Background, ClearViewLeavesRowsOutsideTheView) {
    back_buffer.fill(9);
    clear_view();
    EXPECT_EQ(back_buffer[15 * SCREEN_WIDTH + 319], 9);
    EXPECT_EQ(back_buffer[16 * SCREEN_WIDTH], 0);
    EXPECT_EQ(back_buffer[183 * SCREEN_WIDTH + 319], 0);
    EXPECT_EQ(back_buffer[184 * SCREEN_WIDTH], 9);
    clear_back_buffer();
    for (std::uint8_t b : back_buffer) ASSERT_EQ(b, 0);
}

TEST(Overlay, TitleBlitOrsRowsOf204) {
    back_buffer.fill(0x11);
    std::vector<std::uint8_t> bitmap(204 * 3, 0);
    bitmap[0] = 255;
    bitmap[203] = 255;
    bitmap[204 + 5] = 255;
    // The source advances 204 bytes a row and the buffer 320, so bitmap[204 + 5] lands at dest +
    // 320 + 5. A zero source pixel leaves 0x11 in place.
    const std::uint16_t dest = 87 * 320 + 64;
    or_blit_title(bitmap.data(), dest, 3);
    EXPECT_EQ(back_buffer[dest], 255);
    EXPECT_EQ(back_buffer[dest + 203], 255);
    EXPECT_EQ(back_buffer[dest + 204], 0x11);  // one past the row
    EXPECT_EQ(back_buffer[dest + 320 + 5], 255);
    EXPECT_EQ(back_buffer[dest + 320 + 4], 0x11);
    EXPECT_EQ(back_buffer[dest + 3 * 320], 0x11);  // only three rows
}

TEST(Overlay, WindowBlitTakesOneWordOfTheStrip) {
    back_buffer.fill(0x02);
    std::vector<std::uint8_t> strip(190 * 18, 0);
    for (int r = 0; r < 18; ++r) {
        strip[static_cast<std::size_t>(r * 190 + 70)] = 255;    // first column of the second word
        strip[static_cast<std::size_t>(r * 190 + 123)] = 255;   // its last column
        strip[static_cast<std::size_t>(r * 190 + 124)] = 255;   // the next word: not taken
    }
    const std::uint16_t dest = 18 * 320 + 133;
    // 27 units of two pixels make the 54 columns 70 to 123. The last two arguments skip from the
    // end of one row to the start of the next: 266 bytes in the buffer, 136 in the strip.
    or_blit_window(strip.data() + 70, dest, 27, 18, 320 - 54, 190 - 54);
    for (std::size_t r = 0; r < 18; ++r) {
        EXPECT_EQ(back_buffer[dest + r * 320], 255);
        EXPECT_EQ(back_buffer[dest + r * 320 + 53], 255);
        EXPECT_EQ(back_buffer[dest + r * 320 + 54], 0x02);
    }
    EXPECT_EQ(back_buffer[dest + 18 * 320], 0x02);
}

}  // namespace
