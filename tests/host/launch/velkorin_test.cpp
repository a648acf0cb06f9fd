// The built velkorin, run headless in virtual time, judged by its standard
// output, exit code and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "intro/assets/assets.h"
#include "platform/cp437.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

namespace {

// Runs the built program as a child process and judges it from outside, by exit code, captured
// output and the files it writes. Tests describe a run as command-line options, with key presses,
// faults and screenshots set at millisecond times, so one command line scripts a whole show.
// Successful runs are compared with the banner, the progress line and the end screen joined
// together, so stray or lacking text fails them. The crash tests look for the reports between
// those parts instead. Runs share no state: screenshots go to a fresh temporary directory, and
// determinism is shown by repeating a run and comparing bytes.
const std::string VELKORIN = VELKORIN_PATH;
const std::string BANNER = "Orrowind intro by Quorvane version 1.31b, Final GUS/SB Version.\n\n";
const std::string PROGRESS = " - Initialising Vector engine\n";

// On the timing-only song unless a test chooses music: the frames then do not
// depend on the project's module.
ProgramResult velkorin(std::vector<std::string> args, const std::string& cwd = "") {
    // The shared options go in front, so a test's own options follow them on the command line.
    // Tests that need another order length, or a wrapper such as env or sh, call run_program
    // themselves.
    args.insert(args.begin(), {VELKORIN, "--order-ms", "4800"});
    return run_program(args, "", cwd);
}

// The end screen as a terminal shows it: UTF-8, one "\n" a line.
std::string end_screen_utf8() {
    std::string text;
    // The text ends at '$', not at a null byte, so it must hold one. The '$' itself is not copied.
    for (const char* p = end_screen_text; *p != '$'; ++p) {
        // Dropping the carriage return turns each "\r\n" into the single "\n" expected in the
        // captured output.
        if (*p == '\r') continue;
        if (*p == '\n') {
            text += '\n';
            continue;
        }
        // The cast keeps codes from 0x80 up positive where char is signed. Such a code becomes
        // several UTF-8 bytes, so the result's size counts bytes, not screen columns.
        text += pc::cp437_to_utf8(static_cast<std::uint8_t>(*p));
    }
    return text;
}

TEST(Velkorin, WithoutThePlayerItSaysSoAndEndsWith19) {
    const ProgramResult r = velkorin({"--no-player", "--display", "none"});
    // No newline follows the message, and the exact comparison would fail if one were added.
    EXPECT_EQ(r.exit_code, 19);
    EXPECT_EQ(r.out, BANNER + PROGRESS + "Argh ! Demo-VT not found, exiting");
}

// The shortest and longest orders accepted end the show; one below a tick of
// the song, or beyond, is refused.
TEST(Velkorin, EveryOrderLengthItTakesEndsTheShow) {
    // The longest order is tried from order 37, so only the finale plays at 60 seconds an order,
    // while the shortest runs the song from its normal start.
    for (const std::vector<std::string>& song : {std::vector<std::string>{"--order-ms", "20"},
                                                 std::vector<std::string>{"--order-ms", "60000", "--start-order", "37"}}) {
        // Built without the velkorin() helper, so that --order-ms is given just once and the
        // length under test is the only one.
        std::vector<std::string> args{VELKORIN, "--display", "none", "--virtual-time"};
        args.insert(args.end(), song.begin(), song.end());
        const ProgramResult r = run_program(args);
        EXPECT_EQ(r.exit_code, 0) << song[1] << ": " << r.err;
        EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8()) << song[1];
    }
    // Each value is one outside the accepted range of 20 to 60000. The refusal must name the
    // option on standard error, and exit code 2 tells it from a run that failed later.
    for (const char* ms : {"19", "60001"}) {
        const ProgramResult r = run_program({VELKORIN, "--display", "none", "--order-ms", ms});
        EXPECT_EQ(r.exit_code, 2) << ms;
        EXPECT_NE(r.err.find("--order-ms"), std::string::npos) << r.err;
    }
}

TEST(Velkorin, EscapeEndsTheShowWithTheEndScreen) {
    const ProgramResult r = velkorin({"--display", "none", "--virtual-time", "--keys", "6000:esc"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8());
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> args;
    bool noted;  // says once on standard error that no picture is shown
};

TEST(Velkorin, WithoutADisplayItSaysOnceThatThereIsNoPicture) {
    // Compared as the whole of standard error, so a second copy of the note, or any other message,
    // fails the test.
    const std::string note =
        "velkorin: no display is named ($DISPLAY and $WAYLAND_DISPLAY are empty) and standard input and output "
        "are not a terminal; the show runs without a picture (--record FILE.mp4 records it, --display none runs "
        "it without this note)\n";
    const NoDisplayCase cases[] = {
        {"left to choose", {}, true},
        {"told to show none", {"--display", "none"}, false},
    };
    for (const NoDisplayCase& c : cases) {
        // env -u removes both variables for the child, so the result does not depend on the
        // desktop the tests are started from. With env as the program to run, the velkorin()
        // helper cannot be used.
        std::vector<std::string> args = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VELKORIN,
                                         "--virtual-time", "--order-ms", "4800", "--keys", "2000:esc"};
        // The first case adds nothing here, which leaves the choice of display to the program; the
        // second names "none" and must get no note.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult r = run_program(args);
        EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, c.noted ? note : "") << c.name;
        EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8()) << c.name;
    }
}

TEST(Velkorin, ScreenshotsAreDeterministicAndLetterboxed) {
    // The two runs differ only in their directory, so any difference between files of the same
    // name comes from the program.
    const std::string a = make_temp_dir(), b = make_temp_dir();
    for (const std::string& dir : {a, b}) {
        const ProgramResult r = velkorin({"--display", "none", "--virtual-time", "--keys", "3000:esc",
                                          "--screenshot", "1500,2500", "--screenshot-dir", dir});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    for (const char* name : {"/frame-1500.png", "/frame-2500.png"}) {
        const std::string bytes = read_whole_file(a + name);
        // Checked before the comparison, because two empty reads would count as equal.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, read_whole_file(b + name)) << name;
        const IndexedPng png = read_indexed_png(a + name);
        // These sizes must hold before row_is runs: it indexes the pixels as 320 by 200, and a
        // smaller picture would be read past its end.
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 200);
        ASSERT_EQ(png.palette.size(), 256u);
        // Compares palette indices, not colours. Rows lie one after another, so row 15 begins at
        // pixel 15 * 320 = 4800.
        auto row_is = [&png](int y, std::uint8_t v) {
            for (int x = 0; x < 320; ++x) {
                if (png.pixels[static_cast<std::size_t>(y * 320 + x)] != v) return false;
            }
            return true;
        };
        // The picture has 15 rows of index 0 above and 15 below, with a line of index 255 at each
        // inner edge. Rows 16 to 183, 168 of them, are left unchecked because they hold the moving
        // show.
        for (int y = 0; y <= 14; ++y) EXPECT_TRUE(row_is(y, 0)) << y;
        for (int y = 185; y <= 199; ++y) EXPECT_TRUE(row_is(y, 0)) << y;
        EXPECT_TRUE(row_is(15, 255));
        EXPECT_TRUE(row_is(184, 255));
    }
}

// The intro's texts are its output: a full or closed standard output fails
// the run with the reason, and the screenshots made meanwhile are the same as
// with standard output open.
TEST(Velkorin, AFullOrClosedStandardOutputFailsTheRunAndLeavesTheFilesAlone) {
    const std::string open_dir = make_temp_dir();
    // Shared by the reference run and the redirected ones, so that only the state of standard
    // output differs between them. The screenshot at 1 ms is a text file, the one at 1500 ms a
    // PNG.
    const std::vector<std::string> args = {"--order-ms", "4800", "--display", "none", "--virtual-time",
                                           "--keys", "2000:esc", "--screenshot", "1,1500"};
    std::vector<std::string> plain = {VELKORIN};
    plain.insert(plain.end(), args.begin(), args.end());
    plain.insert(plain.end(), {"--screenshot-dir", open_dir});
    ASSERT_EQ(run_program(plain).exit_code, 0);
    // The reference files must have content, or the comparison at the end could pass with nothing
    // written on either side.
    for (const char* name : {"/frame-1.txt", "/frame-1500.png"}) ASSERT_NE(read_whole_file(open_dir + name), "") << name;
    struct Case {
        const char* redirect;
        const char* error;
    };
    // On Linux a write to /dev/full fails for lack of space, while ">&-" starts the program with
    // no standard output at all.
    for (const Case c : {Case{">/dev/full", "No space left on device"}, Case{">&-", "Bad file descriptor"}}) {
        const std::string dir = make_temp_dir();
        // The help text goes to standard output too, so it must fail the same way. That run takes
        // no screenshots, so the files in dir come from the show alone.
        for (const bool help : {false, true}) {
            // The word "sh" after the script becomes $0, so "$@" starts at VELKORIN and passes
            // each argument on unsplit. exec replaces the shell, so the exit code and standard
            // error are the program's own.
            std::vector<std::string> argv = {"/bin/sh", "-c", std::string("exec \"$@\" ") + c.redirect, "sh", VELKORIN};
            if (help) {
                argv.push_back("--help");
            } else {
                argv.insert(argv.end(), args.begin(), args.end());
                argv.insert(argv.end(), {"--screenshot-dir", dir});
            }
            const ProgramResult r = run_program(argv);
            EXPECT_EQ(r.exit_code, 1) << c.redirect << " help " << help;
            EXPECT_EQ(r.err, std::string("velkorin: cannot write to standard output: ") + c.error + "\n");
        }
        for (const char* name : {"/frame-1.txt", "/frame-1500.png"}) {
            EXPECT_EQ(read_whole_file(dir + name), read_whole_file(open_dir + name)) << c.redirect << name;
        }
    }
}

TEST(Velkorin, ATextScreenshotHoldsTheBannerRows) {
    const std::string dir = make_temp_dir();
    // Shortly after start the screen is still in text mode: the warm-up lasts half a second.
    const ProgramResult r = velkorin({"--display", "none", "--virtual-time", "--keys", "1500:esc",
                                      "--screenshot", "1", "--screenshot-dir", dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = read_whole_file(dir + "/frame-1.txt");
    // One newline for each row of the 25-row text screen.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    // The banner's first 63 characters are its visible line without the two newlines. On the
    // screen, blanks pad the row instead, so comparing the whole constant would fail.
    EXPECT_EQ(text.substr(0, 63), BANNER.substr(0, 63));
    // The progress line is looked for without its newline for the same reason.
    EXPECT_NE(text.find(PROGRESS.substr(0, PROGRESS.size() - 1)), std::string::npos);
}

TEST(Velkorin, BadOptionsEndWithTwoAndOneLineNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // The large --keys time is chosen for its wrap: 18446744093710 ms in nanoseconds exceeds 2^64
    // by about 20,000,000,000, so unchecked 64-bit arithmetic would turn it into a believable key
    // press at 20 s.
    const Case cases[] = {
        {{"--display", "tv"}, "--display"},
        {{"--fps", "0"}, "--fps"},
        {{"--keys", "100:hyper"}, "--keys"},
        {{"--keys", "x:esc"}, "--keys"},
        {{"--screenshot", "1,,2"}, "--screenshot"},
        {{"--start-order", "256"}, "--start-order"},
        {{"--fault", "8@100"}, "--fault"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--keys", "18446744093710:esc"}, "--keys"},  // after the show: refused before the ns wrap
        {{"--screenshot", "245001"}, "--screenshot"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = velkorin(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // Exactly one newline means one message, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Velkorin, HelpListsTheOptions) {
    const ProgramResult r = velkorin({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* option : {"--display", "--virtual-time", "--fps", "--order-ms", "--start-order",
                               "--no-player", "--keys", "--fault", "--screenshot", "--screenshot-dir"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace

namespace {

TEST(VelkorinShow, RunsToTheEndByItself) {
    const ProgramResult r = velkorin({"--display", "none", "--virtual-time"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8());
}

// From order 37 the finale fades out from 4.48 s of its clock (plus the
// half-second warm-up) over about 1.8 s: still in graphics at 5 s, gone by 8 s.
TEST(VelkorinShow, TheFinaleEndsTheShowAboutSixSecondsOn) {
    const std::string dir = make_temp_dir();
    const ProgramResult r = velkorin({"--display", "none", "--virtual-time", "--start-order", "37", "--screenshot",
                                      "5000,8000", "--screenshot-dir", dir});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8());
    // The fade starts at 0.5 + 4.48 = 4.98 s, so the shot at 5 s falls just after its start.
    EXPECT_EQ(read_indexed_png(dir + "/frame-5000.png").width, 320);
    // The fade is over at about 4.98 + 1.8 = 6.78 s. A shot due at 8 s must leave neither kind of
    // file, since the program has ended by then.
    EXPECT_TRUE(read_whole_file(dir + "/frame-8000.png").empty());
    EXPECT_TRUE(read_whole_file(dir + "/frame-8000.txt").empty());
}

TEST(VelkorinShow, EscapeDuringTheFadeChangesNothing) {
    std::string pictures[2];
    int run = 0;
    // The finale begins where the unseen run ends, at the player's start.
    for (const char* keys : {"", "5100:esc,5700:esc"}) {
        const std::string dir = make_temp_dir();
        std::vector<std::string> args{"--display", "none", "--virtual-time", "--start-order", "37",
                                      "--screenshot", "5000,5500,6000", "--screenshot-dir", dir};
        // The run without keys leaves the option out altogether instead of passing an empty list.
        if (*keys) {
            args.push_back("--keys");
            args.push_back(keys);
        }
        const ProgramResult r = velkorin(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, BANNER + PROGRESS + end_screen_utf8());
        for (const char* t : {"5000", "5500", "6000"}) {
            const std::string png = read_whole_file(dir + "/frame-" + t + ".png");
            EXPECT_FALSE(png.empty()) << t;
            // Each run's three files are joined in time order, so one comparison after the loop
            // covers them all.
            pictures[run] += png;
        }
        ++run;
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

}  // namespace

namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

struct CrashCase {
    const char* name;
    std::vector<std::string> args;
    // Each entry is padded to nine characters. With the 28 of " Quorvane crash protection, " that
    // fills the 37 columns between the frame's bars, so the closing bar can be matched directly
    // after it.
    std::vector<const char*> code_lines;  // each report's, in order
    const char* first_code;               // the start of line 6 of the first report, or null
    bool end_screen;                      // "C" to every report: the show runs to its end
};

class VelkorinCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(VelkorinCrash, TheReportContinuesOrEndsTheShow) {
    const CrashCase& c = GetParam();
    std::vector<std::string> args{"--display", "none", "--virtual-time"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = velkorin(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.out.substr(0, BANNER.size() + PROGRESS.size()), BANNER + PROGRESS);
    // The count catches a surplus report, which the search below for the expected ones would pass
    // over.
    EXPECT_EQ(count_of(r.out, "Quorvane crash protection"), c.code_lines.size());
    std::size_t at = 0;
    for (const char* line : c.code_lines) {
        // Each search starts at the previous hit, so the reports must come in the listed order.
        // The codes within a case differ, so one report cannot satisfy two entries.
        at = r.out.find(std::string("║ Quorvane crash protection, ") + line + "║", at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    if (c.first_code) {
        EXPECT_NE(r.out.find(std::string("║ Instructions : ") + c.first_code), std::string::npos);
    }
    const std::string end = end_screen_utf8();
    // The prompt line is 23 bytes with its newline. The size is tested first, because on a shorter
    // output the unsigned subtraction would wrap and substr would throw.
    const bool ended_with_end_screen =
        r.out.size() > end.size() + 23 && r.out.substr(r.out.size() - end.size() - 23) == "  or T to terminate : \n" + end;
    EXPECT_EQ(ended_with_end_screen, c.end_screen);
    if (!c.end_screen) {
        // shut_down's mode set begins a new screen, on a new line of the echo.
        EXPECT_EQ(r.out.substr(r.out.size() - 24), "\n  or T to terminate : \n");
    }
}

// Each answering key comes one second after its fault, while that report is waiting. In the
// stale-key case, x is pressed 15 seconds before the report and must not answer it. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, VelkorinCrash,
    ::testing::Values(
        CrashCase{"division", {"--fault", "0@20000", "--keys", "21000:c"}, {"code 00  "}, "F7 F1 ", true},
        CrashCase{"breakpoint_terminated", {"--fault", "3@20000", "--keys", "21000:t"}, {"code 03* "}, nullptr, false},
        CrashCase{"breakpoint", {"--fault", "3@20000", "--keys", "21000:c"}, {"code 03* "}, nullptr, true},
        CrashCase{"invalid_opcode", {"--fault", "6@20000", "--keys", "21000:c"}, {"code 06  "}, "0F 0B ", true},
        CrashCase{"print_screen_past_a_stale_key",
                  {"--keys", "5000:x,20000:prtsc,21000:c"}, {"code 05* "}, nullptr, true},
        CrashCase{"escape_terminates", {"--fault", "7@20000", "--keys", "21000:esc"}, {"code 07  "}, nullptr, false},
        CrashCase{"events_without_a_native_cause",
                  {"--fault", "1@20000,2@22000,4@24000", "--keys", "21000:c,23000:c,25000:c"},
                  {"code 01* ", "code 02* ", "code 04* "}, nullptr, true},
        CrashCase{"two_faults", {"--fault", "0@20000,6@30000", "--keys", "21000:c,31000:c"},
                  {"code 00  ", "code 06  "}, "F7 F1 ", true}),
    [](const ::testing::TestParamInfo<CrashCase>& param) { return std::string(param.param.name); });

TEST(VelkorinCrashScreen, ATextScreenshotDuringAReportHoldsIt) {
    const std::string dir = make_temp_dir();
    // The first shot falls between the fault at 20000 and the answer at 21000, so it is a text
    // file. The second comes after "c" has resumed the show, so it is a PNG.
    const ProgramResult r = velkorin({"--display", "none", "--virtual-time", "--fault", "5@20000", "--keys",
                                      "21000:c", "--screenshot", "20500,21500", "--screenshot-dir", dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = read_whole_file(dir + "/frame-20500.txt");
    // The top row is 1 + 37 + 1 = 39 columns of frame and 41 blanks, 80 in all. The rule is built
    // in a loop because "═" is several bytes in UTF-8 and cannot be the fill character of a
    // std::string.
    EXPECT_EQ(text.substr(0, text.find('\n')), "╔" + [] {
        std::string rule;
        for (int i = 0; i < 37; ++i) rule += "═";
        return rule;
    }() + "╗" + std::string(41, ' '));
    EXPECT_NE(text.find("║ Quorvane crash protection, code 05* ║"), std::string::npos);
    EXPECT_NE(text.find("  or T to terminate : "), std::string::npos);
    EXPECT_EQ(read_indexed_png(dir + "/frame-21500.png").width, 320) << "the show is back in graphics";
}

}  // namespace
