// Nothing lost, nothing claimed: every way the dialogue can fail leaves an
// earlier ORROW.CFG exactly as it was, no temporary file, and exit code 1.
#include <gtest/gtest.h>

#include <csignal>

#include "expected.h"
#include "velkoset_run.h"

namespace {

void expect_old_file_kept(const std::filesystem::path& folder) {
    EXPECT_EQ(read_bytes(folder / "ORROW.CFG"), OLD_FILE);
    EXPECT_EQ(entries(folder), std::set<std::string>{"ORROW.CFG"});
}

class EndOfInput : public testing::TestWithParam<const char*> {};

TEST_P(EndOfInput, EndsWithOneLineAndKeepsTheOldFile) {
    ScratchFolder folder;
    write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
    const VelkosetResult r = run_velkoset({folder.path, GetParam()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "velkoset: end of input; ORROW.CFG not written.\n");
    // The prompt's line is ended, so that the message starts a line of its own.
    EXPECT_EQ(r.out.back(), '\n') << r.out;
    expect_old_file_kept(folder.path);
}

// One ending at each question, after refused answers too.
INSTANTIATE_TEST_SUITE_P(AtEachQuestion, EndOfInput,
                         testing::Values("", "   \n\n", "x", "7\n", "1\n", "1\n240\n", "1\n240 zz", "2\n220\n5\n",
                                         "3 220 5 dma", "4\n", "4\nabc\n"));

TEST(EndOfInput, CreatesNoFileWhenThereWasNone) {
    ScratchFolder folder;
    const VelkosetResult r = run_velkoset({folder.path, "1\n240\n"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(entries(folder.path).empty());
}

// A folder that cannot take a new file for any user, root included: one
// removed while the program sits in it (it has no name left), and /proc. And
// an ORROW.CFG that cannot be opened for writing, because it is a folder.
// The program's own line is followed by one naming the file and the reason.
TEST(UnwritableFolder, SaysCannotOpenAndWhyAndAsksNothing) {
    ScratchFolder scratch;
    const auto removed = scratch.path / "removed";
    std::filesystem::create_directory(removed);
    const auto blocked = std::filesystem::canonical(scratch.path) / "blocked";
    std::filesystem::create_directories(blocked / "ORROW.CFG");
    struct Case {
        VelkosetRun run;
        std::string said;
    };
    std::vector<Case> cases = {
        {{removed, "1\n240\n5\n"}, "ORROW.CFG: No such file or directory"},
        {{"/proc", "1\n240\n5\n"}, "/proc/ORROW.CFG: No such file or directory"},
        {{blocked, "1\n240\n5\n"}, (blocked / "ORROW.CFG").string() + ": Is a directory"},
    };
    cases[0].run.remove_folder_first = true;
    for (const Case& c : cases) {
        const VelkosetResult r = run_velkoset(c.run);
        EXPECT_EQ(r.exit_code, 1) << c.run.folder;
        EXPECT_EQ(r.err, "Cannot open input file.\nvelkoset: cannot write " + c.said + "\n") << c.run.folder;
        EXPECT_EQ(r.out, "") << c.run.folder;  // no clear, no menu
    }
    EXPECT_FALSE(std::filesystem::exists("/proc/ORROW.CFG"));
    EXPECT_EQ(entries(blocked), std::set<std::string>{"ORROW.CFG"});
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "ORROW.CFG"));
}

// The file-size limit makes the writes of the temporary file fail with EFBIG,
// as a full disk would fail them with ENOSPC. The no-sound file with COM
// answer 3 is 142 bytes: one byte short of it must fail, the exact size pass.
TEST(WriteFailure, IsReportedAndKeepsTheOldFile) {
    const std::string input = "4\n3\n";
    const std::size_t size = (HEADER + "/d:Silence \r\n\r\n" + TRAILER).size();
    for (const long limit : {0L, 64L, static_cast<long>(size) - 1}) {
        ScratchFolder folder;
        write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
        VelkosetRun run(folder.path, input);
        run.file_size_limit = limit;
        const VelkosetResult r = run_velkoset(run);
        EXPECT_EQ(r.exit_code, 1) << limit;
        EXPECT_EQ(r.err, "velkoset: cannot write " + (std::filesystem::canonical(folder.path) / "ORROW.CFG").string() +
                             ": File too large\n")
            << limit;
        expect_old_file_kept(folder.path);
    }
    ScratchFolder folder;
    write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
    VelkosetRun run(folder.path, input);
    run.file_size_limit = static_cast<long>(size);
    const VelkosetResult r = run_velkoset(run);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_bytes(folder.path / "ORROW.CFG").size(), size);
}

// A console that cannot be read or written ends the dialogue at once; a
// closed descriptor must not become the temporary file (the dialogue then went
// into ORROW.CFG), and an unreadable input is not called its end.
TEST(ConsoleFailure, IsReportedAndKeepsTheOldFile) {
    struct Case {
        std::string in_file, out_file, err;
    };
    const std::string cannot_write = "velkoset: cannot write to standard output: ";
    const std::string cannot_read = "velkoset: cannot read standard input: ";
    const std::string not_written = "; ORROW.CFG not written.\n";
    const Case cases[] = {
        {"", CLOSED, cannot_write + "Bad file descriptor" + not_written},
        {"", "/dev/full", cannot_write + "No space left on device" + not_written},
        {CLOSED, "", cannot_read + "Bad file descriptor" + not_written},
        {"/", "", cannot_read + "Is a directory" + not_written},
        {CLOSED, CLOSED, cannot_write + "Bad file descriptor" + not_written},
    };
    for (const Case& c : cases) {
        for (const bool old_file : {true, false}) {
            ScratchFolder folder;
            if (old_file) write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
            VelkosetRun run(folder.path, "1\n240\n5\n");
            run.in_file = c.in_file;
            run.out_file = c.out_file;
            const VelkosetResult r = run_velkoset(run);
            EXPECT_EQ(r.exit_code, 1) << c.in_file << " " << c.out_file;
            EXPECT_EQ(r.err, c.err);
            if (old_file) {
                expect_old_file_kept(folder.path);
            } else {
                EXPECT_TRUE(entries(folder.path).empty());
            }
        }
    }
}

TEST(ConsoleFailure, HelpAndVersionToAFullOutputFail) {
    for (const char* arg : {"--help", "--version"}) {
        ScratchFolder folder;
        VelkosetRun run(folder.path, "");
        run.args = {arg};
        run.out_file = "/dev/full";
        const VelkosetResult r = run_velkoset(run);
        EXPECT_EQ(r.exit_code, 1) << arg;
        EXPECT_EQ(r.err, "velkoset: cannot write to standard output: No space left on device\n") << arg;
    }
}

TEST(BreakSignal, RemovesTheTemporaryFileAndKeepsTheOldOne) {
    struct Case {
        int signal;
        const char* input;
        std::string waits_at;
    };
    const Case cases[] = {
        {SIGINT, "", MENU_PROMPT},       {SIGINT, "2 220\n", IRQ_PROMPT},
        {SIGTERM, "1\n", PORT_PROMPT},   {SIGTERM, "3 220 5\n", DMA_PROMPT},
        {SIGHUP, "4\n", COM_PROMPT},    {SIGQUIT, "", MENU_PROMPT},
        {SIGQUIT, "3 220 5\n", DMA_PROMPT},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
        VelkosetRun run(folder.path, c.input);
        run.break_signal = c.signal;
        run.break_after = c.waits_at;
        const VelkosetResult r = run_velkoset(run);
        EXPECT_EQ(r.end_signal, 0) << c.signal;
        EXPECT_EQ(r.exit_code, 1) << c.signal;
        EXPECT_EQ(r.err, "velkoset: setup broken off; ORROW.CFG not written.\n") << c.signal;
        expect_old_file_kept(folder.path);
    }
}

// The console goes away (a closed pipe) while the temporary file exists: the
// next prompt raises SIGPIPE.
TEST(BreakSignal, ClosedConsoleCountsAsBrokenOff) {
    ScratchFolder folder;
    write_bytes(folder.path / "ORROW.CFG", OLD_FILE);
    VelkosetRun run(folder.path, "");
    run.break_after = MENU_PROMPT;
    run.hang_up_at_break = true;
    run.input_after_break = "1\n";
    const VelkosetResult r = run_velkoset(run);
    EXPECT_EQ(r.end_signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "velkoset: setup broken off; ORROW.CFG not written.\n");
    expect_old_file_kept(folder.path);
}

}  // namespace
