/*
 * Sends palettes to a simulated VGA and checks the resulting DAC table along with counts of port
 * accesses. An upload writes its start index to port 0x3C8 once and its components to 0x3C9, so
 * writes to 0x3C8 count uploads, while reads of 0x3DA count the polling done by retrace waits.
 * Each test gets its own machine and starts from a reset intro state in mode 0x13. The fade is
 * also measured on the machine's virtual clock.
 */
#include <gtest/gtest.h>

#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

namespace {

Palette ramp_palette() {
    Palette p{};
    // Components have 6 bits, and the first 64 hold their own index. A test can thus read what
    // became of value v at dac()[v].
    for (std::size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<std::uint8_t>(i % 64);
    return p;
}

struct PaletteFixture : ::testing::Test {
    GuestMachine g;
    void SetUp() override {
        reset_intro_state();
        set_video_mode(0x13);
    }
    const pc::DacTable& dac() const { return g.machine.vga.dac(); }
};

TEST_F(PaletteFixture, UploadsWriteEveryComponentInOrder) {
    const Palette p = ramp_palette();
    upload_palette(p, PALETTE_ENTRIES);
    for (std::size_t i = 0; i < p.rgb.size(); ++i) ASSERT_EQ(dac()[i], p.rgb[i]) << i;
    EXPECT_EQ(g.machine.port_writes(0x3C8), 1u);
    EXPECT_EQ(g.machine.port_writes(0x3C9), 768u);
}

TEST_F(PaletteFixture, BrightenedAndDarkenedClampAtTheEnds) {
    const Palette p = ramp_palette();
    struct Case {
        bool brighten;
        int offset;
        std::uint8_t from, to;
    };
    // 30 + 32 stops short of the limit at 62, 31 + 32 just reaches 63, and 17 + 64 = 81 is cut to
    // 63; 5 - 10 is cut to 0.
    for (const Case c : {Case{true, 64, 0, 63}, Case{true, 64, 17, 63}, Case{true, 32, 0, 32},
                         Case{true, 32, 31, 63}, Case{true, 32, 30, 62}, Case{true, 0, 5, 5},
                         Case{false, 0, 40, 40}, Case{false, 63, 63, 0}, Case{false, 10, 5, 0},
                         Case{false, 10, 50, 40}}) {
        if (c.brighten) {
            upload_palette_brightened(p, c.offset);
        } else {
            upload_palette_darkened(p, c.offset);
        }
        EXPECT_EQ(dac()[c.from], c.to) << (c.brighten ? "+" : "-") << c.offset << " of " << int{c.from};
    }
}

TEST_F(PaletteFixture, TheFlashRunsItsFiveOffsetsOnceThenNeverAgain) {
    // The largest lift of any component shows the offset (64 lifts a 0 to 63).
    std::vector<int> lifts;
    for (int step = 0; step < 5; ++step) {
        const std::uint64_t before = g.machine.port_reads(0x3DA);
        white_flash_step();
        EXPECT_GE(g.machine.port_reads(0x3DA) - before, 2u);  // a wait for the retrace and one for its end
        int lift = 0;
        // This gives the offset only because palette_cool has a component of 0, which has the most
        // room to rise.
        for (std::size_t i = 0; i < 768; ++i) lift = std::max(lift, int{dac()[i]} - int{palette_cool.rgb[i]});
        lifts.push_back(lift);
        if (step == 2) {
            for (std::uint8_t c : dac()) ASSERT_EQ(c, 63);
        }
    }
    EXPECT_EQ(lifts, (std::vector<int>{0, 32, 63, 32, 0}));
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(dac()[i], palette_cool.rgb[i]);  // restored exactly
    EXPECT_EQ(display_state.flash_step, FLASH_STEPS);
}

TEST_F(PaletteFixture, TheFadeMakes64UploadsAnd256WaitsToBlack) {
    const std::uint64_t writes = g.machine.port_writes(0x3C8);
    closing_fade();
    EXPECT_EQ(g.machine.port_writes(0x3C8) - writes, 64u);
    for (std::uint8_t c : dac()) ASSERT_EQ(c, 0);
    // Each wait ends after one or two reads of the status port in virtual time;
    // 256 waits spanning 128 retraces take about 1.8 s.
    const std::uint64_t reads = g.machine.port_reads(0x3DA);
    EXPECT_GE(reads, 256u);
    EXPECT_LE(reads, 512u);
    // Two retraces for each of 64 uploads make 128, which at 70 a second take 1.83 s. The
    // tolerance is about two refreshes.
    EXPECT_NEAR(static_cast<double>(g.clock.now_ns()) / 1e9, 128.0 / 70.0, 0.03);
}

}  // namespace
