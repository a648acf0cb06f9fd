// The built velkorin with a module: what ORROW.CFG and the options choose, what
// the player refuses before the intro starts, and seeking by playing the song.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_groups.h"
#include "tests/support/mod_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

namespace {

const std::string VELKORIN = VELKORIN_PATH;
const std::string VELKOSET = VELKOSET_PATH;

ProgramResult velkorin(std::vector<std::string> args, const std::string& cwd) {
    args.insert(args.begin(), {VELKORIN, "--display", "none", "--virtual-time"});
    return run_program(args, "", cwd);
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Orders 0–2 of one pattern each: 4,800 ms an order.
void write_module(const std::string& path, int orders = 3) {
    ModBuilder mod;
    for (int i = 0; i < orders; ++i) mod.orders.push_back(static_cast<std::uint8_t>(mod.add_pattern()));
    mod.write(path);
}

struct BadConfig {
    const char* name;
    std::string text;      // written to ORROW.CFG in the run's folder
    const char* argument;  // --config's value, or null for ORROW.CFG found there
    const char* message;
};

class RefusedConfig : public ::testing::TestWithParam<BadConfig> {};

// Nothing of the intro runs: not even its banner is printed. The message is
// one printable line, however long or odd the file's text.
TEST_P(RefusedConfig, EndsWithCodeOneBeforeTheBanner) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/morvtune.mod");
    write_file(dir + "/ORROW.CFG", GetParam().text);
    std::vector<std::string> args;
    if (GetParam().argument) args = {"--config", GetParam().argument};
    const ProgramResult r = velkorin(args, dir);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 200u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - 1, [](char c) { return c >= 0 && c < 0x20; })) << r.err;
    std::filesystem::remove_all(dir);
}

const std::string MODULE_LINE = "morvtune.mod /sh:velkorin.dat\n";

INSTANTIATE_TEST_SUITE_P(
    Player, RefusedConfig,
    ::testing::Values(
        BadConfig{"OtherProgram", "/d:gus\r\n\r\nmorvtune.mod  /sh:other.exe\r\n", nullptr,
                  "ORROW.CFG:3: the program \"other.exe\" is not velkorin.dat"},
        BadConfig{"RateTooLow", "/d:gus\n/f:3999\n" + MODULE_LINE, nullptr, "ORROW.CFG:2:"},
        BadConfig{"VolumeNotANumber", "/v:loud\n" + MODULE_LINE, nullptr, "ORROW.CFG:1:"},
        BadConfig{"TwoModules", "a.mod /sh:velkorin.dat\nb.mod /sh:velkorin.dat\n", nullptr, "ORROW.CFG:2:"},
        BadConfig{"LongTokenCut", "/v:" + std::string(20'000, '7') + "\n" + MODULE_LINE, nullptr,
                  "ORROW.CFG:1: bad value \"/v:7777"},
        BadConfig{"NulEscaped", std::string("/d:gus\0x\n", 9) + MODULE_LINE, nullptr,
                  "ORROW.CFG:1: bad value \"/d:gus\\x00x\": the device is"},
        BadConfig{"NulInTheModuleName", std::string("/d:gus\nmorv\0tune.mod /sh:velkorin.dat\n", 37), nullptr,
                  "ORROW.CFG:2: bad module name \"morv\\x00tune.mod\": a file name holds no control bytes"},
        BadConfig{"AbsoluteModulePath", "/tmp/tune.mod /sh:velkorin.dat\n", nullptr,
                  "ORROW.CFG:1: \"/tmp/tune.mod\": the module's path must be relative to the folder of ORROW.CFG"},
        BadConfig{"Missing", "", "/nonexistent.cfg",
                  "cannot read the player configuration /nonexistent.cfg: No such file or directory"},
        BadConfig{"AFolder", "", ".", "cannot read the player configuration .: Is a directory"},
        BadConfig{"Endless", "", "/dev/zero", "cannot read the player configuration /dev/zero: longer than 64 KB"},
        BadConfig{"TooLong", std::string(64 * 1024 + 1, ';'), "ORROW.CFG",
                  "cannot read the player configuration ORROW.CFG: longer than 64 KB"}),
    [](const auto& test) { return std::string(test.param.name); });

// What is no regular file, named as the configuration or the module, is
// refused with what it is, at once: a FIFO with no writer is not opened to
// wait for one. The configuration's module is taken as --module's.
TEST(Player, RefusesAFifoOrAFolderForAFile) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/morvtune.mod");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/sub");
    write_file(dir + "/sub.cfg", "sub /sh:velkorin.dat\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--config", "fifo"}, "velkorin: cannot read the player configuration fifo: not a regular file (a FIFO)\n"},
        {{"--module", "fifo"}, "velkorin: cannot play the module fifo: not a regular file (a FIFO)\n"},
        {{"--module", "sub"}, "velkorin: cannot play the module sub: Is a directory\n"},
        {{"--config", "sub.cfg"}, "velkorin: cannot play the module sub: Is a directory\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {VELKORIN, "--display", "none", "--virtual-time", "--keys", "1000:esc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult r = run_program(args, "", dir, std::chrono::seconds(120));
        EXPECT_EQ(r.exit_code, 1) << c.args[1];
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "") << c.args[1];
    }
    std::filesystem::remove_all(dir);
}

// ORROW.CFG here that is no file is passed over as none, and said so.
TEST(Player, PassesOverAnOrrowCfgThatIsAFolder) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/morvtune.mod");
    std::filesystem::create_directory(dir + "/ORROW.CFG");
    const ProgramResult r = velkorin({"--verbose", "--keys", "1000:esc"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("velkorin: player: ORROW.CFG here is not a file: not read\n"
                         "velkorin: player: configuration (none: defaults)\n"),
              std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

// velkoset's menu choices as the player takes them, module found beside the file.
TEST(Player, TakesVelkosetsChoices) {
    struct Case {
        const char* answers;
        const char* settings;
    };
    for (const Case& c : {Case{"3\n220\n5\n1\n", "velkorin: player: mono at 22050 Hz, volume 127 of 127 (libxmp 100)"},
                          Case{"4\n1\n", "velkorin: player: silence at 48000 Hz"},
                          Case{"1\n240\n7\n", "velkorin: player: stereo at 48000 Hz"}}) {
        const std::string dir = make_temp_dir();
        ASSERT_EQ(run_program({VELKOSET}, c.answers, dir).exit_code, 0) << c.answers;
        write_module(dir + "/morvtune.mod");
        const ProgramResult r = velkorin({"--verbose", "--keys", "1000:esc"}, dir);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find(c.settings), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("velkorin: player: module morvtune.mod\n"), std::string::npos) << r.err;
        std::filesystem::remove_all(dir);
    }
}

// With no configuration and no module beside it, the project's song comes
// from the data folder beside the executable's folder, as built.
TEST(Player, FindsTheProjectsSongInTheDataFolder) {
    const std::string dir = make_temp_dir();
    const ProgramResult r = velkorin({"--verbose", "--keys", "1000:esc"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::filesystem::path exe = std::filesystem::canonical(VELKORIN);
    const std::string data = (exe.parent_path().parent_path() / "data" / "morvtune.mod").string();
    EXPECT_NE(r.err.find("velkorin: player: module " + data + "\n"), std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

TEST(Player, RefusesAModuleItCannotPlay) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/noise.mod", std::string(5000, 'x'));
    for (const std::string& name : {dir + "/missing.mod", dir + "/noise.mod"}) {
        const ProgramResult r = velkorin({"--module", name}, dir);
        EXPECT_EQ(r.exit_code, 1) << name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("velkorin: cannot play the module " + name + ": ", 0), 0u) << r.err;
    }
    std::filesystem::remove_all(dir);
}

// Each order change at libxmp's time (its clock starts again when the song
// loops back to order 0) and where the stream is heard from, which does not.
// A song that loops back before the show's end ends the show there, saying so.
TEST(Player, VerboseLogsEachOrderChange) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/m.mod");
    const ProgramResult r = velkorin({"--module", dir + "/m.mod", "--verbose", "--keys", "16000:esc"}, dir);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("m.mod loops back after order 2 (to order 0), before order 37 where the show ends: "
                         "the show ends here\n"),
              std::string::npos)
        << r.err;
    std::vector<unsigned> orders;
    std::vector<long> libxmp_ms, heard_ms;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        unsigned order = 0, row = 0, s = 0, m = 0, hs = 0, hm = 0;
        if (std::sscanf(line.c_str(), "velkorin: player: order %u (row %u) at %u.%u s, heard from %u.%u s", &order,
                        &row, &s, &m, &hs, &hm) == 6) {
            orders.push_back(order);
            libxmp_ms.push_back(s * 1000L + m);
            heard_ms.push_back(hs * 1000L + hm);
            EXPECT_EQ(row, 0u) << line;
        }
    }
    ASSERT_EQ(orders, (std::vector<unsigned>{0, 1, 2, 0})) << r.err;
    EXPECT_EQ(libxmp_ms[2] - libxmp_ms[1], 4800) << r.err;
    EXPECT_LT(libxmp_ms[3], libxmp_ms[1]) << r.err;
    // Whole patterns of 64 rows at 75 ms a row: 4,800 ms each, from the first tick on.
    EXPECT_EQ(heard_ms, (std::vector<long>{0, 4800, 9600, 14400})) << r.err;
    std::filesystem::remove_all(dir);
}

// Lit pixels inside the letterbox's view (rows 16–183).
long lit_in_view(const IndexedPng& png) {
    return std::count_if(png.pixels.begin() + 16 * 320, png.pixels.begin() + 184 * 320,
                         [](std::uint8_t p) { return p != 0; });
}

// From order 20 the frames are those of the whole show at the same song
// position: 96 s of song (20 orders) later on the machine's count. On the
// timing-only song and on a module of 24 orders.
TEST(Player, SeekingShowsWhatTheWholeShowShows) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/m.mod", 24);
    for (const std::vector<std::string>& song :
         {std::vector<std::string>{"--order-ms", "4800"}, std::vector<std::string>{"--module", dir + "/m.mod"}}) {
        std::filesystem::remove_all(dir + "/seek");
        std::filesystem::remove_all(dir + "/whole");
        std::filesystem::create_directory(dir + "/seek");
        std::filesystem::create_directory(dir + "/whole");
        std::vector<std::string> seek_args = song, whole_args = song;
        seek_args.insert(seek_args.end(), {"--start-order", "20", "--screenshot", "9000", "--screenshot-dir",
                                           dir + "/seek", "--keys", "9100:esc"});
        whole_args.insert(whole_args.end(),
                          {"--screenshot", "105000", "--screenshot-dir", dir + "/whole", "--keys", "105100:esc"});
        const ProgramResult seek = velkorin(seek_args, dir);
        ASSERT_EQ(seek.exit_code, 0) << seek.err;
        const ProgramResult whole = velkorin(whole_args, dir);
        ASSERT_EQ(whole.exit_code, 0) << whole.err;
        const IndexedPng a = read_indexed_png(dir + "/seek/frame-9000.png");
        ASSERT_EQ(a.pixels.size(), 64000u) << song[0];
        EXPECT_GT(lit_in_view(a), 2000) << song[0] << ": the centre-piece is missing";
        EXPECT_TRUE(read_whole_file(dir + "/seek/frame-9000.png") == read_whole_file(dir + "/whole/frame-105000.png"))
            << song[0];
    }
    std::filesystem::remove_all(dir);
}

// In real time the window's sound goes to the audio device: SDL's disk driver
// writes what the device was given, the module's own samples. The program
// runs until the device holds the second after the start, however long
// that takes, and is then ended.
TEST(Player, PlaysTheModuleToTheAudioDevice) {
    const std::string dir = make_temp_dir();
    write_module(dir + "/m.mod");
    const std::string wave = dir + "/heard.raw";
    const std::string module = dir + "/m.mod";
    const pid_t pid = child_groups::fork_child([&] {
        freopen("/dev/null", "w", stdout);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", wave.c_str(), 1);
        execl(VELKORIN.c_str(), VELKORIN.c_str(), "--display", "none", "--module", module.c_str(),
              static_cast<char*>(nullptr));
    });
    ASSERT_GE(pid, 0);
    // At least the second after the start, as 48 kHz stereo 16-bit frames.
    const auto heard_enough = [&] { return std::filesystem::exists(wave) && std::filesystem::file_size(wave) > 48'000u * 4; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!heard_enough() && std::chrono::steady_clock::now() < end && waitpid(pid, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child_groups::end(pid);
    const std::string heard = read_whole_file(wave);
    ASSERT_GT(heard.size(), 48'000u * 4) << "the device was not given a second of sound";
    long loud = 0;
    for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(heard[i]) |
                                                     static_cast<std::uint8_t>(heard[i + 1]) << 8);
        if (std::abs(sample) > 1000) ++loud;
    }
    EXPECT_GT(loud, 10'000) << "the device was given silence";
    std::filesystem::remove_all(dir);
}

}  // namespace
