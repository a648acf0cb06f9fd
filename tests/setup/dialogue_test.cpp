// What velkoset shows on the console: the menu, the prompts and how often
// each is shown again, and the screen clear on a terminal only.
#include <gtest/gtest.h>

#include <algorithm>

#include "expected.h"
#include "velkoset_run.h"

namespace {

// Compares the whole output, so text after the last prompt fails too. Answers come through a pipe
// and are not echoed, which is why the expected prompts follow each other directly. The rows cover
// a card without a DMA question, one with it, and no sound.
TEST(Dialogue, ShowsMenuAndPromptsExactlyAndNothingAfterTheLastAnswer) {
    struct Case {
        const char* input;
        std::string out;
    };
    const Case cases[] = {
        {"1\n240\n5\n", MENU + MENU_PROMPT + PORT_PROMPT + IRQ_PROMPT},
        {"3\n220\n5\n1\n", MENU + MENU_PROMPT + PORT_PROMPT + IRQ_PROMPT + DMA_PROMPT},
        {"4\n1\n", MENU + MENU_PROMPT + COM_PROMPT},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const VelkosetResult r = run_velkoset({folder.path, c.input});
        EXPECT_EQ(r.exit_code, 0) << c.input;
        EXPECT_EQ(r.out, c.out) << c.input;
    }
}

// How many times each text appears for an input: a refused answer shows the
// menu again at the menu, and only the prompt again at a later question.
struct RepeatCase {
    const char* input;
    // Filled by position in the rows below, so the order matters. The first number serves for the
    // menu and for its prompt, which appear together.
    std::size_t menus, port_prompts, irq_prompts, dma_prompts, com_prompts;
};

// PrintToString quotes the input and escapes its line feeds, so a dialogue of several lines stays
// on one line in a failure.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class DialogueRepeats : public testing::TestWithParam<RepeatCase> {};

// Each count is one showing for the question itself plus one for each refused answer to it; a
// question that is not reached counts 0.
TEST_P(DialogueRepeats, ShowsEachTextAgainForEachRefusedAnswer) {
    const RepeatCase& c = GetParam();
    ScratchFolder folder;
    const VelkosetResult r = run_velkoset({folder.path, c.input});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(count(r.out, MENU), c.menus);
    EXPECT_EQ(count(r.out, MENU_PROMPT), c.menus);
    EXPECT_EQ(count(r.out, PORT_PROMPT), c.port_prompts);
    EXPECT_EQ(count(r.out, IRQ_PROMPT), c.irq_prompts);
    EXPECT_EQ(count(r.out, DMA_PROMPT), c.dma_prompts);
    EXPECT_EQ(count(r.out, COM_PROMPT), c.com_prompts);
    // Without a terminal nothing is written for the screen clear.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

// In the first row 0, -1, 5, 10 and 99 are refused before 1 is taken, which makes 6 menus. In the
// second, the blank line is no answer and adds none: abc and ? give 3. "d m a" is one refusal, not
// three, as the rest of its line is dropped, so DMA is asked twice.
INSTANTIATE_TEST_SUITE_P(Answers, DialogueRepeats,
                         testing::Values(RepeatCase{"0\n-1\n5\n10\n99\n1\n240\n5\n", 6, 1, 1, 0, 0},
                                         RepeatCase{"abc\n?\n\n2\n220\n5\n1\n", 3, 1, 1, 1, 0},
                                         RepeatCase{"65537\n1 240 5\n", 2, 1, 1, 0, 0},
                                         RepeatCase{"1\nx\n-1\n240\n5\n", 1, 3, 1, 0, 0},
                                         RepeatCase{"3\n220\nIRQ\n5\nd m a\n1\n", 1, 1, 2, 2, 0},
                                         RepeatCase{"4\nCOM1\n1\n", 1, 0, 0, 0, 2}));

// 7 and x are refused and 4 is taken, so the menu is shown, and the screen cleared, three times.
TEST(Dialogue, ClearsTheTerminalBeforeEachShowingOfTheMenu) {
    ScratchFolder folder;
    VelkosetRun run(folder.path, "7\nx\n4 1\n");
    run.terminal = true;
    const VelkosetResult r = run_velkoset(run);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // ESC [2J erases the screen and ESC [H moves the cursor to the top left corner.
    const std::string clear = "\x1b[2J\x1b[H";
    EXPECT_EQ(count(r.out, clear), 3u);
    // The terminal turns line feeds into CR LF; each clear comes right before
    // the menu's first line.
    EXPECT_EQ(count(r.out, clear + "Orrowind setup utility Version 1.0b"), 3u);
    // rfind from position 0 matches only at the very start, so nothing may be written before the
    // first clear.
    EXPECT_EQ(r.out.rfind(clear, 0), 0u);
}

// The input holds a complete dialogue, so an option that failed to stop the program would leave a
// file in the folder.
TEST(Dialogue, HelpAndVersionEndAtOnceAndWriteNothing) {
    struct Case {
        const char* arg;
        const char* out_start;
    };
    // ORROW_PACKAGE_VERSION must expand to a string literal, as it is joined to its neighbours at
    // compile time.
    for (const Case c : {Case{"--help", "Usage: velkoset\n"}, Case{"-h", "Usage: velkoset\n"},
                         Case{"--version", "velkoset 1.0b (orrowind " ORROW_PACKAGE_VERSION ")\n"},
                         Case{"-V", "velkoset 1.0b (orrowind " ORROW_PACKAGE_VERSION ")\n"}}) {
        ScratchFolder folder;
        VelkosetRun run(folder.path, "1 240 5\n");
        run.args = {c.arg};
        const VelkosetResult r = run_velkoset(run);
        EXPECT_EQ(r.exit_code, 0) << c.arg;
        EXPECT_EQ(r.out.rfind(c.out_start, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(entries(folder.path).empty()) << c.arg;
        // Only the usage text starts with U; the version cases skip the layout checks below.
        if (r.out[0] != 'U') continue;
        EXPECT_NE(r.out.find("\nExit codes:\n  0 "), std::string::npos);
        // Walks the lines by their line feeds, which are left out of the measured length.
        for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = r.out.substr(start, end - start);
            EXPECT_LE(line.size(), 80u) << line;
            // Printable ASCII only: a tab fails the first comparison, and a byte above 0x7F fails
            // one or the other, whether char is signed or not.
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) { return ch >= ' ' && ch < 0x7F; }));
        }
    }
}

// A refused answer is named with what to type, and the question asked again;
// the answer taken after it is the one written.
TEST(Dialogue, NamesARefusedAnswerAndAsksAgain) {
    struct Case {
        const char* input;
        std::string out_after_menu;
        const char* port_line;
    };
    const std::string port_note = "\"0x220\" is not understood: type hexadecimal digits, such as 220.\n";
    // The second row adds the note on skipped answers because 9 9 follows the refused token. In
    // the last, the long token is cut and ended with dots, so its control byte does not reach the
    // output.
    const Case cases[] = {
        {"1\n0x220\n220\n5\n", MENU_PROMPT + PORT_PROMPT + port_note + PORT_PROMPT + IRQ_PROMPT, "/port:$220"},
        {"1\n0x220 9 9\n240\n5\n",
         MENU_PROMPT + PORT_PROMPT + port_note + "The rest of that line is skipped too.\n" + PORT_PROMPT + IRQ_PROMPT,
         "/port:$240"},
        {"1\n10000\n220\n5\n",
         MENU_PROMPT + PORT_PROMPT + "\"10000\" is out of range: type hexadecimal digits, such as 220.\n" +
             PORT_PROMPT + IRQ_PROMPT,
         "/port:$220"},
        {"1\n220\n99999999999999999999\x01\n5\n",
         MENU_PROMPT + PORT_PROMPT + IRQ_PROMPT +
             "\"9999999999999...\" is not understood: type a number from 0 to 15, such as 5.\n" + IRQ_PROMPT,
         "/port:$220"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const VelkosetResult r = run_velkoset({folder.path, c.input});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, MENU + c.out_after_menu) << c.input;
        // The line end is part of the search, so a longer port number that merely begins with
        // these digits does not match.
        EXPECT_NE(read_bytes(folder.path / "ORROW.CFG").find(std::string(c.port_line) + "\r\n"), std::string::npos);
    }
    // At the menu the note stands under the menu shown again.
    ScratchFolder folder;
    // On a terminal each showing of the menu clears the screen first, so a note written before it
    // would be wiped.
    const VelkosetResult r = run_velkoset({folder.path, "one\n4 1\n"});
    EXPECT_EQ(r.out, MENU + MENU_PROMPT + MENU + "\"one\" is not understood: type 1, 2, 3 or 4.\n" + MENU_PROMPT +
                         COM_PROMPT);
}

TEST(Dialogue, RefusesAnyOtherArgumentWithOneLine) {
    // Besides unknown words, these try a menu answer as an argument, a valid option with something
    // after it, an empty argument, and an option with one letter too many, which a comparison by
    // prefix would accept.
    const std::vector<std::vector<std::string>> arg_lists = {{"-x"}, {"1"}, {"--help", "more"}, {""}, {"--versions"}};
    for (const auto& args : arg_lists) {
        ScratchFolder folder;
        VelkosetRun run(folder.path, "1 240 5\n");
        run.args = args;
        const VelkosetResult r = run_velkoset(run);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_EQ(r.out, "");
        // One line feed here, and the last character being one, together mean a single complete
        // line.
        EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_TRUE(entries(folder.path).empty()) << args[0];
    }
}

}  // namespace
