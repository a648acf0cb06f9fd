// The bytes of ORROW.CFG for every kind of complete dialogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "expected.h"
#include "velkoset_run.h"

namespace {

// One dialogue and the file it must leave. The name becomes the last part of the test's name, so
// it must be unique in the table and hold only letters, digits and underscores.
struct FileCase {
    const char* name;
    const char* input;
    // Compared whole, CR LF line ends included. The test also reads from it whether the run has to
    // announce a lowered rate, so a row needs no field for that.
    std::string file;
};

// Every column of the file table, spelled out in full, then the ways of
// typing the answers that must give the same bytes.
const FileCase FILE_CASES[] = {
    {"gravis_240_and_5", "1\n240\n5\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:gus \r\n/port:$240\r\n/irq:5\r\n"
     "/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"sb_pro", "2\n220\n7\n1\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:dma-sb-stereo \r\n/port:$220\r\n"
     "/irq:7\r\n/dma:1\r\n/f:22050\r\n/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"sb_mono", "3\n220\n5\n3\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:dma-sb-mono \r\n/port:$220\r\n"
     "/irq:5\r\n/dma:3\r\n/f:22050\r\n/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"silence_com1", "4\n1\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:Silence \r\n/port:$3f8\r\n/irq:4\r\n"
     "/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"silence_com2", "4\n2\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:Silence \r\n/port:$2f8\r\n/irq:3\r\n"
     "/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"silence_com3", "4\n3\n",
     "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n/d:Silence \r\n\r\n/v:127\r\n\r\n"
     "morvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file"},
    {"silence_com0", "4\n0\n", HEADER + "/d:Silence \r\n\r\n" + TRAILER},
    {"silence_com_negative", "4\n-1\n", HEADER + "/d:Silence \r\n\r\n" + TRAILER},

    {"leading_zeros", "1\n0220\n05\n", card_file("/d:gus", "220", "5")},
    {"leading_zeros_dma", "2\n00220\n007\n001\n", card_file("/d:dma-sb-stereo", "220", "7", "1")},
    {"leading_zeros_menu", "003\n220\n5\n1\n", card_file("/d:dma-sb-mono", "220", "5", "1")},
    {"port_hex_upper_as_typed", "1\n3F8\n7\n", card_file("/d:gus", "3F8", "7")},
    {"port_hex_lower_as_typed", "1\n0ff\n7\n", card_file("/d:gus", "ff", "7")},
    {"port_largest", "1\nFFFF\n7\n", card_file("/d:gus", "FFFF", "7")},
    {"port_zero", "1\n0\n7\n", card_file("/d:gus", "0", "7")},
    {"port_zeros", "1\n0000\n7\n", card_file("/d:gus", "0", "7")},
    {"port_many_leading_zeros", "1\n000000000000220\n7\n", card_file("/d:gus", "220", "7")},
    {"irq_plus_sign", "1\n220\n+5\n", card_file("/d:gus", "220", "5")},
    {"irq_minus_zero", "1\n220\n-0\n", card_file("/d:gus", "220", "0")},
    {"irq_and_dma_largest", "2\n220\n15\n7\n", card_file("/d:dma-sb-stereo", "220", "15", "7")},
    {"irq_and_dma_zero", "3\n220\n0\n0\n", card_file("/d:dma-sb-mono", "220", "0", "0")},
    {"com_answer_signed", "4\n+2\n", HEADER + "/d:Silence \r\n/port:$2f8\r\n/irq:3\r\n" + TRAILER},

    {"answers_on_one_line", "2 220 5 1\n", card_file("/d:dma-sb-stereo", "220", "5", "1")},
    {"answers_tabs_and_blank_lines", "\t3\n\n\n  330\t 9 \r\n 0\n", card_file("/d:dma-sb-mono", "330", "9", "0")},
    {"last_answer_without_line_end", "1 240 5", card_file("/d:gus", "240", "5")},
    {"menu_repeats_then_choice", "0\n-1\n5\n10\n99\n1\n240\n5\n", card_file("/d:gus", "240", "5")},
    // The rest of a line with a bad token is gone with it: the 1 and the 999
    // are never taken as answers.
    {"bad_menu_token_drops_line", "x 1\n2\n220\n5\n1\n", card_file("/d:dma-sb-stereo", "220", "5", "1")},
    {"bad_port_token_drops_line", "1\nzz 999\n240\n5\n", card_file("/d:gus", "240", "5")},
    {"bad_irq_token_drops_line", "1\n240\n5x 7\n6\n", card_file("/d:gus", "240", "6")},
    {"bad_dma_token_drops_line", "3\n220\n5\n1.5 2\n3\n", card_file("/d:dma-sb-mono", "220", "5", "3")},
    {"bad_com_token_drops_line", "4\none 1\n2\n", HEADER + "/d:Silence \r\n/port:$2f8\r\n/irq:3\r\n" + TRAILER},
    // Out of the 16-bit range, so not wrapped into a choice (65537 would be 1).
    {"menu_out_of_range", "65537\n-65535\n32768\n2\n220\n5\n1\n", card_file("/d:dma-sb-stereo", "220", "5", "1")},
    {"irq_out_of_range", "1\n240\n32768\n-32769\n99999999999999999999\n5\n", card_file("/d:gus", "240", "5")},
    {"port_out_of_range_or_signed", "1\n10000\n-220\n+220\n0x220\n220h\n$220\n220\n5\n", card_file("/d:gus", "220", "5")},
    {"sign_alone", "-\n+\n1\n240\n5\n", card_file("/d:gus", "240", "5")},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a failure would show the struct's raw bytes instead of the case name.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter type. Each case makes its own folder in the test body, so the cases do
// not depend on their order.
class ConfigFile : public testing::TestWithParam<FileCase> {};

// Runs one dialogue over an existing file, then checks the exit code, the message, the bytes and
// the folder. These are EXPECT checks, so a wrong message does not hide wrong bytes.
TEST_P(ConfigFile, IsWrittenByteForByte) {
    const FileCase& c = GetParam();
    ScratchFolder folder;
    write_bytes(folder.path / "ORROW.CFG", OLD_FILE);  // a complete dialogue replaces it
    const VelkosetResult r = run_velkoset({folder.path, c.input});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // A file that lowers the rate says so on the line.
    const bool lowered = c.file.find("/f:22050") != std::string::npos;
    // The program names the resolved path, so the folder goes through canonical; one reached by a
    // symbolic link would not match otherwise. sb_pro holds /f:22050 and expects the mixing
    // clause, while gravis_240_and_5 expects the path and a line feed only.
    EXPECT_EQ(r.err, "velkoset: wrote " + (std::filesystem::canonical(folder.path) / "ORROW.CFG").string() +
                         (lowered ? "; the player will mix at 22,050 Hz (/f:22050)" : "") + "\n");
    EXPECT_EQ(read_bytes(folder.path / "ORROW.CFG"), c.file);
    // Equality of the whole set matters: a temporary file left behind would be a second entry and
    // fail here.
    EXPECT_EQ(entries(folder.path), std::set<std::string>{"ORROW.CFG"});
}

// The lambda makes names such as Dialogues/ConfigFile.IsWrittenByteForByte/sb_pro, so that a
// single dialogue can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Dialogues, ConfigFile, testing::ValuesIn(FILE_CASES),
                         [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

// Two runs share one folder: the first creates the file, the second replaces it after its mode was
// changed in between.
TEST(ConfigFileMode, NewFileFollowsUmaskAndReplacementKeepsOldMode) {
    ScratchFolder folder;
    const auto cfg = folder.path / "ORROW.CFG";
    // ASSERT, because the mode checks below need the file this run creates.
    ASSERT_EQ(run_velkoset({folder.path, "4 1"}).exit_code, 0);
    // The mask can only be read by setting it, so it is put back at once; left at 0 it would carry
    // over to later runs. With a mask of 022 the new file must have 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(cfg).permissions()), 0666 & ~mask);

    // Under the common mask 022 a fresh file would get 0644, so finding 0640 after the second run
    // shows that the mode came from the replaced file.
    std::filesystem::permissions(cfg, std::filesystem::perms(0640));
    ASSERT_EQ(run_velkoset({folder.path, "4 2"}).exit_code, 0);
    // The cast makes a failure print plain decimal numbers: 0640 appears as 416.
    EXPECT_EQ(static_cast<int>(std::filesystem::status(cfg).permissions()), 0640);
}

}  // namespace
