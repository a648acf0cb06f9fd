// The sine and arcsine tables against their rules and their listed values.
#include <gtest/gtest.h>

#include <cmath>

#include "intro/engine/trig.h"

namespace {

TEST(SineTable, ListedEntries) {
    const std::pair<int, int> cases[] = {{0, 0},      {1, 201},     {64, 12'541}, {255, 32'767}, {256, 32'767},
                                         {257, 32'767}, {512, -14}, {768, -32'768}, {1023, -173}};
    for (auto [i, value] : cases) EXPECT_EQ(sine_table[static_cast<std::size_t>(i)], value) << i;
}

TEST(SineTable, EveryEntryFollowsTheSinglePrecisionRule) {
    float theta = 0.0f;
    // The step is slightly more than 2π/1024, so entry 512 is the sine of about 3.142 and floors
    // to −14, not 0. Theta is summed in single precision, and its accumulated rounding is part of
    // the expected values.
    const float step = 6.284f / 1024.0f;
    for (int i = 0; i < 1024; ++i) {
        int value = static_cast<int>(std::floor(32768.0f * static_cast<float>(std::sin(static_cast<double>(theta)))));
        // 32768 does not fit a signed 16-bit entry, so the peak is held at 32767; the trough of
        // −32768 fits.
        if (value == 32768) value = 32767;
        ASSERT_EQ(sine_table[static_cast<std::size_t>(i)], value) << i;
        theta += step;
    }
    // The 261 repeated entries let a cosine read a quarter turn, 256 entries, further on without
    // wrapping its index.
    for (int i = 1024; i < 1285; ++i)
        ASSERT_EQ(sine_table[static_cast<std::size_t>(i)], sine_table[static_cast<std::size_t>(i - 1024)]) << i;
}

TEST(SineTable, AnglesUseOnlyBits1To10) {
    EXPECT_EQ(sine_of(0x0200), sine_table[256]);
    EXPECT_EQ(sine_of(0x0201), sine_table[256]);   // bit 0 ignored
    EXPECT_EQ(sine_of(0x0A00), sine_table[256]);   // bit 11 and up ignored
    EXPECT_EQ(cosine_of(0), 32'767);
    EXPECT_EQ(cosine_of(0x7FE), sine_table[1279]); // the last entry a lookup reaches
}

TEST(ArcsineTable, ListedEntriesAndOddSymmetry) {
    const std::pair<int, int> cases[] = {{0, 0},     {1, 1},     {64, 41},   {128, 85},
                                         {192, 138}, {251, 224}, {255, 242}, {256, 256}};
    for (auto [n, value] : cases) {
        EXPECT_EQ(arcsine(n), value) << n;
        EXPECT_EQ(arcsine(-n), -value) << n;
    }
}

// The result counts 1024 units to a turn: n = 128 is 30 degrees, 85.33 units, stored as 85.
TEST(ArcsineTable, EveryEntryIsTheRoundedArcsine) {
    for (int n = -256; n <= 256; ++n)
        ASSERT_EQ(arcsine(n), std::lround(512.0 / 3.14159265358979323846 * std::asin(n / 256.0))) << n;
}

TEST(ArcsineTable, ComponentsBeyond256ReadTheNearestEnd) {
    EXPECT_EQ(arcsine(264), 256);
    EXPECT_EQ(arcsine(-300), -256);
}

}  // namespace
