// velkorin's command line, parsed in this process: what a value gives, which
// of a repeated option counts, every refusal's one line, and the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/launch/options.h"
#include "host/screen/key_help.h"
#include "tests/support/run_program.h"

namespace {

// What one call of parse_options leaves behind. In these tests code is -1 when the options are
// accepted and the program should go on, 0 after help or version text, and 2 for a refusal; out
// and err hold everything written to the two streams.
struct Parsed {
    int code = 0;
    LauncherOptions options;
    std::string out, err;
};

// Takes over the stream: it is closed here and must not be used afterwards. The rewind is needed
// because the parser has just written and left the position at the end, so reading on would give
// nothing.
std::string read_all(std::FILE* f) {
    std::rewind(f);
    std::string s;
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

// Runs the real parser with temporary files in place of standard output and standard error, so a
// test can compare the exact text. args is taken by value because the program name is put in front
// of it.
Parsed parse(std::vector<std::string> args) {
    // This must come before the c_str() calls below: inserting moves the strings, and pointers
    // taken earlier would dangle. The name is a full path, while the messages are expected to
    // begin with plain "velkorin: ".
    args.insert(args.begin(), "/usr/local/bin/velkorin");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    p.code = parse_options(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
    p.out = read_all(out);
    p.err = read_all(err);
    return p;
}

// Labels a failing case. Each argument is quoted so that an empty value or a leading space stays
// visible: {"--fps", " 5"} becomes '--fps' ' 5'.
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s.append(s.empty() ? "" : " ").append("'" + a + "'");
    return s;
}

TEST(Options, NumbersAreDecimalAndTheLastOfARepeatedOptionWins) {
    // Mixes the "--name value" and "--name=value" forms, which must count as the same option when
    // repeated. The leading zeros catch octal reading, where 037 would give 31 and 0040 would give
    // 32, and any limit on the number of digits, since --order-ms is still just 20.
    const Parsed p = parse({"--start-order", "037", "--fps=25", "--fps", "0040", "--volume", "0", "--scale", "2",
                            "--keys", "100:esc", "--keys=200:enter,300:a", "--screenshot", "1,2",
                            "--screenshot", "00300", "--display", "window", "--display=none", "--aspect", "square",
                            "--terminal-fps", "012", "--colours", "truecolor", "--colours=256",
                            "--order-ms", "0000000000000000000000020"});
    // An assertion, because the options mean nothing if the parse stopped early.
    ASSERT_EQ(p.code, -1) << p.err;
    EXPECT_EQ(p.options.start_order, 37u);
    EXPECT_EQ(p.options.fps, 40u);
    EXPECT_EQ(p.options.volume, 0);
    EXPECT_EQ(p.options.scale, 2u);
    EXPECT_EQ(p.options.terminal_fps, 12u);
    EXPECT_EQ(p.options.colours, Colours::palette_256);
    EXPECT_EQ(p.options.order_ms, 20u);
    // A repeated list option replaces the earlier list instead of adding to it: 100:esc is gone,
    // and only the two entries of the second --keys remain.
    ASSERT_EQ(p.options.keys.size(), 2u);
    EXPECT_EQ(p.options.keys[0].t_ms, 200u);
    EXPECT_EQ(p.options.keys[1].t_ms, 300u);
    EXPECT_EQ(p.options.screenshots_ms, std::vector<std::uint64_t>{300});
    EXPECT_EQ(p.options.display, Display::none);
    EXPECT_TRUE(p.options.display_given);
    EXPECT_EQ(p.options.aspect, Aspect::square);
    // --display none does not by itself turn on virtual time.
    EXPECT_FALSE(p.options.virtual_time);
    EXPECT_EQ(p.out + p.err, "");
}

TEST(Options, RecordingImpliesVirtualTimeAndNoPictureUnlessADisplayIsNamed) {
    struct Case {
        std::vector<std::string> args;
        Display display;
    };
    // In the last case the display is named before --record, so the implied "none" must not
    // overwrite a choice already made.
    const Case cases[] = {
        {{"--record", "show.mkv"}, Display::none},
        {{"--record-dir=frames"}, Display::none},
        {{"--display", "window", "--record", "a.gif", "--record", "b.mp4"}, Display::window},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        ASSERT_EQ(p.code, -1) << p.err;
        EXPECT_TRUE(p.options.virtual_time) << joined(c.args);
        EXPECT_EQ(p.options.display, c.display) << joined(c.args);
    }
    EXPECT_EQ(parse({"--record", "a.gif", "--record", "b.mp4"}).options.record, "b.mp4");
}

TEST(Options, EachRefusalIsOneLineOfOurOwnNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Text that is not purely digits (a sign, a space, hex, an exponent) is "not a decimal
    // number", while digits outside the limits are "out of range". That holds even for
    // 18446744073709551616, which is 2^64 and does not fit in 64 bits. The line break in "a\nb" is
    // shown as "?", which keeps the refusal on one line. After "--", even --fps is a plain
    // argument.
    const Case cases[] = {
        {{"--start-order", "0x25"}, "--start-order \"0x25\": not a decimal number (0 to 37)"},
        {{"--order-ms", "20", "--module", "x.mod"}, "--order-ms and --module: give only one of them"},
        {{"--fps", "+5"}, "--fps \"+5\": not a decimal number (1 to 1000)"},
        {{"--fps", "1e3"}, "--fps \"1e3\": not a decimal number (1 to 1000)"},
        {{"--fps", "-1"}, "--fps \"-1\": not a decimal number (1 to 1000)"},
        {{"--fps", " 5"}, "--fps \" 5\": not a decimal number (1 to 1000)"},
        {{"--fps", "0"}, "--fps \"0\": out of range (1 to 1000)"},
        {{"--volume", "128"}, "--volume \"128\": out of range (0 to 127)"},
        {{"--order-ms", "19"}, "--order-ms \"19\": out of range (20 to 60000)"},
        {{"--order-ms", "18446744073709551616"}, "--order-ms \"18446744073709551616\": out of range (20 to 60000)"},
        {{"--display", "tv"}, "--display \"tv\": not one of auto, window, terminal, none"},
        {{"--aspect", "16:9"}, "--aspect \"16:9\": not one of 4:3, square"},
        {{"--colours", "16"}, "--colours \"16\": not one of auto, truecolor, 256"},
        {{"--terminal-fps", "241"}, "--terminal-fps \"241\": out of range (1 to 240)"},
        {{"--record", "show.avi"}, "--record \"show.avi\": does not end in .mkv, .mp4 or .gif"},
        {{"--screenshot", "1,,2"}, "--screenshot \"1,,2\": bad time \"\" (decimal ms)"},
        {{"--screenshot", "0x10"}, "--screenshot \"0x10\": bad time \"0x10\" (decimal ms)"},
        {{"--keys", "x:esc"}, "--keys \"x:esc\": bad time in \"x:esc\""},
        {{"--keys", "esc"}, "--keys \"esc\": expected T:KEY, got \"esc\""},
        {{"--fault", "8@100"}, "--fault \"8@100\": bad event in \"8@100\" (0 to 7)"},
        {{"--fault", "0@1,3@"}, "--fault \"0@1,3@\": bad time in \"3@\""},
        {{"--fault", "0:100"}, "--fault \"0:100\": expected N@T, got \"0:100\""},
        {{"--display", "a\nb"}, "--display \"a?b\": not one of auto, window, terminal, none"},
        // A value is shown up to a line's worth, as the configuration's are.
        {{"--display", std::string(100'000, 'x')},
         "--display \"" + std::string(60, 'x') + "\u2026\": not one of auto, window, terminal, none"},
        {{"--record", ""}, "--record: the value is empty"},
        {{"--keys="}, "--keys: the value is empty"},
        {{"--screenshot-dir", ""}, "--screenshot-dir: the value is empty"},
        {{"--fps"}, "--fps needs a value: N (try --help)"},
        {{"--mute=yes"}, "--mute takes no value (try --help)"},
        {{"--frobnicate"}, "unknown option --frobnicate (try --help)"},
        {{"--frob=1"}, "unknown option --frob (try --help)"},
        {{"-x"}, "unknown option -x (try --help)"},
        {{"--", "--fps"}, "unexpected argument --fps (try --help)"},
        {{"show.mkv"}, "unexpected argument show.mkv (try --help)"},
        {{"--record", "a.mkv", "--record-dir", "d"}, "--record and --record-dir: give only one of them"},
        {{"--record", "a.mp4", "--record-piece", "10"}, "--record-piece: only a --record FILE.mkv is encoded in pieces"},
        {{"--record-piece", "3601"}, "--record-piece \"3601\": out of range (0 to 3600)"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.code, 2) << joined(c.args);
        // The whole stream is compared, so a second line or a message from another source fails
        // the case too.
        EXPECT_EQ(p.err, std::string("velkorin: ") + c.err + "\n") << joined(c.args);
        EXPECT_EQ(p.out, "");
    }
}

TEST(Options, HelpIsNamedAsTheProgramFitsEightyColumnsAndListsTheExitCodes) {
    const Parsed p = parse({"--fps", "0x25", "--help"});  // --help ends the parse where it stands
    // The bad --fps value comes first, so it is refused before --help is reached; the result is 2,
    // not 0.
    ASSERT_EQ(p.code, 2);
    for (const char* flag : {"--help", "-h"}) {
        const Parsed h = parse({flag});
        EXPECT_EQ(h.code, 0);
        EXPECT_EQ(h.err, "");
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(h.out.rfind("Usage: velkorin [OPTION]...\n", 0), 0u) << h.out;
        std::size_t start = 0;
        while (start < h.out.size()) {
            const std::size_t end = h.out.find('\n', start);
            // Help must end in a newline. This has to stop the test: with npos, start would wrap
            // round to 0 and the loop would never end.
            ASSERT_NE(end, std::string::npos);
            const std::string line = h.out.substr(start, end - start);
            // Bytes equal columns here only because the next check allows nothing but printable
            // ASCII.
            EXPECT_LE(line.size(), 80u) << line;
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c < 0x7F; })) << line;
            start = end + 1;
        }
        for (const char* option :
             {"--display", "--fullscreen", "--scale", "--aspect", "--colours", "--terminal-fps", "--record",
              "--record-dir", "--virtual-time",
              "--fps", "--order-ms", "--start-order", "--config", "--module", "--mute", "--volume", "--verbose",
              "--no-player", "--keys", "--fault", "--screenshot", "--screenshot-dir", "-V, --version"}) {
            // The spaces on both sides keep one option from standing in for another: "--fps" is
            // not found inside "--terminal-fps", nor "--record" in "--record-dir".
            EXPECT_NE(h.out.find(std::string("  ") + option + " "), std::string::npos) << option;
        }
        // If the heading is missing, find gives npos and substr throws, which also fails the test.
        const std::string codes = h.out.substr(h.out.find("\nExit codes:\n"));
        // The space after each number stops "19" from passing for "1".
        for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  19 "}) {
            EXPECT_NE(codes.find(code), std::string::npos) << code;
        }
    }
    for (const char* flag : {"--version", "-V"}) {
        const Parsed v = parse({"--fps", "30", flag});
        EXPECT_EQ(v.code, 0);
        // The intro's own version and the package's, set once by the build.
        EXPECT_EQ(v.out, "velkorin 1.31b (orrowind " ORROW_PACKAGE_VERSION ")\n");
    }
}

// One table of keys: --help prints every row under "Keys:", and the
// README's table of keys has a row for each; the keys a person looks for
// first are in it.
TEST(Options, HelpAndTheReadmeListEveryKey) {
    const Parsed h = parse({"--help"});
    ASSERT_EQ(h.code, 0);
    const std::size_t keys_at = h.out.find("\nKeys:\n");
    ASSERT_NE(keys_at, std::string::npos) << h.out;
    // Cut at the next heading, so that a key mentioned elsewhere in the help does not count as
    // listed.
    const std::string help = h.out.substr(keys_at, h.out.find("\nExit codes:\n") - keys_at);
    const std::string readme = read_whole_file(std::string(ORROW_SOURCE_DIR_PATH) + "/README.md");
    const std::size_t table_at = readme.find("\n### Keys\n");
    ASSERT_NE(table_at, std::string::npos) << "the README has no section of keys";
    // The search starts one past the heading so as not to find the heading itself. If no section
    // follows, the length is larger than what is left and substr runs to the end of the file.
    const std::string table = readme.substr(table_at, readme.find("\n### ", table_at + 1) - table_at);
    std::string all;
    for (const KeyHelp& key : KEY_HELP) {
        EXPECT_NE(help.find(std::string("\n  ") + key.keys + " "), std::string::npos) << key.keys;
        EXPECT_NE(table.find(std::string("\n| ") + key.keys + " | "), std::string::npos) << key.keys;
        // Every row ends in a comma, so the lookups below can ask for a name with its comma and
        // not match a mere prefix, as "F1" would match "F12".
        all += std::string(key.keys) + ", ";
    }
    for (const char* key : {"Escape", "Alt+Enter", "F11", "Ctrl+F5", "F12", "Print Screen"}) {
        EXPECT_NE(all.find(std::string(key) + ","), std::string::npos) << key;
    }
}

TEST(Options, HelpToAFullOutputFails) {
    // On Linux, writes to /dev/full fail with "no space left". Because stdio buffers, the failure
    // may appear only at a flush, so the parser has to check for it before returning.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    LauncherOptions o;
    const char* argv[] = {"velkorin", "--help"};
    EXPECT_EQ(parse_options(2, argv, o, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(read_all(err), "velkorin: cannot write to standard output: No space left on device\n");
}

TEST(Options, TimesLaterThanTheShowAndItsMarginAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const std::uint64_t show_ms = 184'000;
    // The limit is 184000 + 60000 = 244000 ms, itself still accepted. The message names the late
    // time, not the first in the list. The two huge values guard against overflow: 18446744093710
    // ms in 64-bit nanoseconds would wrap to about 20 s, well inside the show, and
    // 18446744073709551615 is 2^64 - 1, so adding anything to it wraps.
    const Case cases[] = {
        {{"--keys", "244000:esc", "--screenshot", "0,244000"}, ""},
        {{"--keys", "1:esc,244001:esc"}, "--keys: 244001 ms is after the show's end (184000 ms) and its 60 s margin"},
        {{"--fault", "0@244000,5@244001"},
         "--fault: 244001 ms is after the show's end (184000 ms) and its 60 s margin"},
        {{"--keys", "18446744093710:esc"},
         "--keys: 18446744093710 ms is after the show's end (184000 ms) and its 60 s margin"},
        {{"--screenshot", "18446744073709551615"},
         "--screenshot: 18446744073709551615 ms is after the show's end (184000 ms) and its 60 s margin"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // Parsing accepts even the late times, as it is not told how long the show is;
        // late_time_error checks them afterwards, and an empty text means none is late.
        ASSERT_EQ(p.code, -1) << p.err;
        EXPECT_EQ(late_time_error(p.options, show_ms), c.error) << joined(c.args);
    }
}

}  // namespace
