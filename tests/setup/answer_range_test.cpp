// The answers velkoset takes are those the player accepts from ORROW.CFG: one
// outside them is named and the question asked again, and every file written
// is one the player reads without a word.
#include <gtest/gtest.h>

#include "host/player/player_config.h"
#include "velkoset_run.h"

namespace {

struct RangeCase {
    const char* name;
    const char* input;    // a whole dialogue
    std::string refused;  // the note for a refused answer; empty when none is refused
    const char* line;     // the line written for the answer taken
};

std::string out_of_range(const std::string& typed, const std::string& hint) {
    return "\"" + typed + "\" is out of range: type " + hint + ".\n";
}
const std::string MENU_HINT = "1, 2, 3 or 4", PORT_HINT = "hexadecimal digits, such as 220",
                  IRQ_HINT = "a number from 0 to 15, such as 5", DMA_HINT = "a number from 0 to 7, such as 1";

const RangeCase RANGE_CASES[] = {
    {"menu_0", "0\n4 1\n", out_of_range("0", MENU_HINT), "/d:Silence "},
    {"menu_5", "5\n1 220 5\n", out_of_range("5", MENU_HINT), "/d:gus "},
    {"menu_negative", "-1\n2 220 5 1\n", out_of_range("-1", MENU_HINT), "/d:dma-sb-stereo "},
    {"port_largest", "1 FFFF 5\n", "", "/port:$FFFF"},
    {"port_past_largest", "1 10000\n220 5\n", out_of_range("10000", PORT_HINT), "/port:$220"},
    {"irq_least", "1 220 0\n", "", "/irq:0"},
    {"irq_largest", "1 220 15\n", "", "/irq:15"},
    {"irq_16", "1 220 16\n5\n", out_of_range("16", IRQ_HINT), "/irq:5"},
    {"irq_99", "2\n220\n99\n5\n1\n", out_of_range("99", IRQ_HINT), "/irq:5"},
    {"irq_negative", "3 220 -1\n7 1\n", out_of_range("-1", IRQ_HINT), "/irq:7"},
    // The rest of the line goes with the refused answer: the 5 is not taken.
    {"irq_rest_of_line", "1 220 16 5\n9\n", out_of_range("16", IRQ_HINT) + "The rest of that line is skipped too.\n",
     "/irq:9"},
    {"dma_least", "3 220 5 0\n", "", "/dma:0"},
    {"dma_largest", "2 220 5 7\n", "", "/dma:7"},
    {"dma_8", "2 220 5 8\n1\n", out_of_range("8", DMA_HINT), "/dma:1"},
    {"dma_9", "3\n220\n5\n9\n3\n", out_of_range("9", DMA_HINT), "/dma:3"},
    {"dma_negative", "3 220 5 -1\n0\n", out_of_range("-1", DMA_HINT), "/dma:0"},
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class CardAnswers : public testing::TestWithParam<RangeCase> {};

TEST_P(CardAnswers, OutOfRangeIsNamedAndTheFileIsOneThePlayerTakes) {
    const RangeCase& c = GetParam();
    ScratchFolder folder;
    const VelkosetResult r = run_velkoset({folder.path, c.input});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (c.refused.empty()) {
        EXPECT_EQ(r.out.find(" is out of range"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(count(r.out, c.refused), 1u) << r.out;
    }
    const std::string file = read_bytes(folder.path / "ORROW.CFG");
    EXPECT_NE(file.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << file;

    PlayerConfig config;
    const ConfigMessages said = read_player_config(file, "ORROW.CFG", config);
    EXPECT_EQ(said.error, "");
    EXPECT_TRUE(said.warnings.empty()) << said.warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Answers, CardAnswers, testing::ValuesIn(RANGE_CASES),
                         [](const testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.name); });

}  // namespace
