// ORROW.CFG as the player reads it: every kind of line, every error, and the
// files velkoset writes read back cleanly.
#include <gtest/gtest.h>

#include "host/player/player_config.h"
#include "tests/setup/expected.h"

namespace {

// Feeds configuration text straight to the player's reader, with no file on disk, and checks the
// settings and messages that come back. A small helper pairs the two results so that a test can
// look at both after one call. Accepted text is judged by its settings, with an empty error;
// refused text by its error, which must give the line and the offending words. Unknown options lie
// between the two: they add a warning and reading goes on.
struct Read {
    PlayerConfig config;
    ConfigMessages messages;
};

// Starts from a fresh PlayerConfig, so a setting the text leaves out shows its default. The file
// name serves here as the prefix expected in messages.
Read read(const std::string& text) {
    Read r;
    r.messages = read_player_config(text, "ORROW.CFG", r.config);
    return r;
}

TEST(PlayerConfig, VelkosetsFilesReadBackCleanly) {
    // Written out by hand as the case that has a module line but no port, irq or dma.
    const std::string com_other =
        HEADER + "/d:Silence \r\n\r\n/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file";
    struct Case {
        std::string text;
        OutputDevice device;
        std::uint32_t rate;
        // An empty optional means the text gave no such option, which is kept apart from a given
        // 0.
        std::optional<std::uint32_t> port, irq, dma;
    };
    // Port numbers are hexadecimal, so "/port:$3f8" must read as 0x3F8, which is 1016. Interrupt
    // and DMA numbers are decimal.
    const Case cases[] = {
        {card_file("/d:gus", "240", "5"), OutputDevice::stereo, 48'000, 0x240, 5, std::nullopt},
        {card_file("/d:dma-sb-stereo", "220", "7", "1"), OutputDevice::stereo, 22'050, 0x220, 7, 1},
        {card_file("/d:dma-sb-mono", "220", "5", "3"), OutputDevice::mono, 22'050, 0x220, 5, 3},
        {HEADER + "/d:Silence \r\n/port:$3f8\r\n/irq:4\r\n" + TRAILER, OutputDevice::silence, 48'000, 0x3F8, 4,
         std::nullopt},
        {HEADER + "/d:Silence \r\n/port:$2f8\r\n/irq:3\r\n" + TRAILER, OutputDevice::silence, 48'000, 0x2F8, 3,
         std::nullopt},
        {com_other, OutputDevice::silence, 48'000, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Read r = read(c.text);
        EXPECT_EQ(r.messages.error, "") << c.text;
        EXPECT_TRUE(r.messages.warnings.empty()) << c.text;
        EXPECT_EQ(r.config.device, c.device) << c.text;
        EXPECT_EQ(r.config.mix_rate, c.rate) << c.text;
        EXPECT_EQ(r.config.volume, 127u);
        // 127 is the top of the file's volume scale and 100 the top of the one for libxmp: 127 ×
        // 100 / 127 = 100.
        EXPECT_EQ(r.config.libxmp_volume(), 100);
        EXPECT_EQ(r.config.port, c.port) << c.text;
        EXPECT_EQ(r.config.irq, c.irq) << c.text;
        EXPECT_EQ(r.config.dma, c.dma) << c.text;
        EXPECT_EQ(r.config.module, "morvtune.mod");
        EXPECT_TRUE(r.config.module_given);
    }
}

TEST(PlayerConfig, OptionsAreCaseInsensitiveAndBlanksAndCommentsDoNotCount) {
    // In "/V:63;" the comment starts directly after the value, so the semicolon must end the
    // number without a blank. Options and the program name match in any case, but the module name
    // keeps its own, because it names a file.
    const Read r = read("  ; a comment\n\n\t\n/D:DMA-SB-MONO ;c\n/F:8000\t; the rate\n/V:63;\n/Port:$FfFf\n"
                        "Song.XM   /SH:VELKORIN.DAT  ; the module\n");
    EXPECT_EQ(r.messages.error, "");
    EXPECT_EQ(r.config.device, OutputDevice::mono);
    EXPECT_EQ(r.config.mix_rate, 8'000u);
    EXPECT_EQ(r.config.volume, 63u);
    // The division gives 49.6 and the fraction is dropped, not rounded.
    EXPECT_EQ(r.config.libxmp_volume(), 49);  // 63 × 100 / 127
    EXPECT_EQ(r.config.port, 0xFFFFu);
    EXPECT_EQ(r.config.module, "Song.XM");
}

TEST(PlayerConfig, UnknownOptionsWarnWithTheLineAndTheRestIsRead) {
    const Read r = read("/d:gus\n/q:3\n/f:44100\n");
    EXPECT_EQ(r.messages.error, "");
    ASSERT_EQ(r.messages.warnings.size(), 1u);
    EXPECT_EQ(r.messages.warnings[0], "ORROW.CFG:2: unknown option \"/q:3\", ignored");
    EXPECT_EQ(r.config.mix_rate, 44'100u);
    // The default has the same name as the module in velkoset's files, so only this flag tells
    // whether the text named one.
    EXPECT_FALSE(r.config.module_given);
    EXPECT_EQ(r.config.module, "morvtune.mod") << "the default module stays";
}

TEST(PlayerConfig, MalformedValuesAreErrorsNamingLineAndValue) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Several values are one past the last good one: volume 128 after 127, port $10000 after
    // $FFFF, irq 16 after 15, dma 8 after 7. The case with a leading newline shows that empty
    // lines count in the line number.
    const Case cases[] = {
        {"/f:3999", "ORROW.CFG:1: bad value \"/f:3999\""},
        {"/f:49171", "ORROW.CFG:1: bad value \"/f:49171\""},
        {"/f:22k", "ORROW.CFG:1: bad value \"/f:22k\""},
        {"/f:", "ORROW.CFG:1: bad value \"/f:\""},
        {"/v:128", "ORROW.CFG:1: bad value \"/v:128\""},
        {"/v:-1", "ORROW.CFG:1: bad value \"/v:-1\""},
        {"\n/port:$10000", "ORROW.CFG:2: bad value \"/port:$10000\""},
        {"/port:$-5", "ORROW.CFG:1: bad value \"/port:$-5\""},
        {"/irq:16", "ORROW.CFG:1: bad value \"/irq:16\""},
        {"/dma:8", "ORROW.CFG:1: bad value \"/dma:8\""},
        {"/d:adlib", "ORROW.CFG:1: bad value \"/d:adlib\""},
        {"/d:gus stray", "ORROW.CFG:1: \"stray\" is not an option"},
        {"/sh:velkorin.dat", "ORROW.CFG:1: \"/sh:velkorin.dat\" belongs on the module line"},
        {"a.mod  /sh:velkorin.dat\nb.mod  /sh:velkorin.dat", "ORROW.CFG:2: a second module line \"b.mod\""},
        {"a.mod", "ORROW.CFG:1: expected the module line"},
        {"a.mod  /x:1", "ORROW.CFG:1: expected the module line"},
        {"a.mod  /sh:velkorin.dat  extra", "ORROW.CFG:1: expected the module line"},
    };
    for (const Case& c : cases) {
        const Read r = read(c.text);
        // rfind from position 0 tests only the start of the message, so the reader may add more
        // after the expected words.
        EXPECT_EQ(r.messages.error.rfind(c.error, 0), 0u) << c.text << " gave: " << r.messages.error;
    }
}

TEST(PlayerConfig, TheModuleLineCanStartOnlyTheIntro) {
    // "velkorin.exe" and "../velkorin.dat" are near misses: the whole name must match, with its
    // extension and without a path. Only its case is free, as the last check shows.
    for (const char* program : {"other.exe", "command.com", "velkorin.exe", "../velkorin.dat"}) {
        const Read r = read(std::string("\n\nmorvtune.mod  /sh:") + program + "\n");
        EXPECT_EQ(r.messages.error, std::string("ORROW.CFG:3: the program \"") + program +
                                        "\" is not velkorin.dat: this player starts only the intro built into it");
    }
    EXPECT_EQ(read("x.mod /sh:VelKorin.DAT").messages.error, "");
}

}  // namespace
