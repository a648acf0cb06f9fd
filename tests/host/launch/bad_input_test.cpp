// What velkorin does with input that cannot make a whole show: modules whose
// song never reaches the show's end, start orders past it, a crash report
// no key can answer, and a standard output whose reader has gone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/child_groups.h"
#include "tests/support/mod_builder.h"
#include "tests/support/run_program.h"

namespace {

const std::string VELKORIN = VELKORIN_PATH;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct BadModule {
    const char* name;
    int orders;        // patterns played in order 0, 1, 2 ...
    int jump_back_at;  // order whose last row jumps back to order 0 (-1: none)
    const char* said;
};

class BadModules : public ::testing::TestWithParam<BadModule> {};

TEST_P(BadModules, AreNamedAndNeverRunForEver) {
    const BadModule b = GetParam();
    const std::string dir = make_temp_dir();
    ModBuilder mod;
    for (int i = 0; i < b.orders; ++i) mod.orders.push_back(static_cast<std::uint8_t>(mod.add_pattern()));
    if (b.jump_back_at >= 0) mod.jump_at(b.jump_back_at, ModBuilder::ROWS - 1, 0);
    if (b.orders == 0) mod.add_pattern();
    mod.write(dir + "/m.mod");
    const ProgramResult r =
        run_program({VELKORIN, "--display", "none", "--virtual-time", "--module", dir + "/m.mod"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(has(r.err, "velkorin: ") && has(r.err, dir + "/m.mod") && has(r.err, b.said)) << r.err;
    EXPECT_FALSE(has(r.err, "--start-order")) << r.err;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BadModules,
    ::testing::Values(BadModule{"NoOrders", 0, -1, "it has no orders to play"},
                      BadModule{"EndsAfterThreeOrders", 3, -1, "loops back after order 2 (to order 0), before order 37"},
                      BadModule{"JumpsBackFromOrderOne", 4, 1, "loops back after order 1 (to order 0), before order 37"}),
    [](const auto& test) { return std::string(test.param.name); });

// The show ends at order 37: later orders are refused, saying so, and the
// time limit of a script counts from 37 to the finale's end.
TEST(StartOrder, PastTheShowsEndIsRefusedNamingIt) {
    for (const char* order : {"38", "39", "255"}) {
        const ProgramResult r = run_program({VELKORIN, "--order-ms", "4800", "--display", "none", "--virtual-time",
                                             "--start-order", order});
        EXPECT_EQ(r.exit_code, 2) << order;
        EXPECT_EQ(r.err, std::string("velkorin: --start-order \"") + order + "\": out of range (0 to 37)\n");
    }
    const ProgramResult late = run_program({VELKORIN, "--order-ms", "4800", "--display", "none", "--virtual-time",
                                            "--start-order", "37", "--keys", "100000:esc"});
    EXPECT_EQ(late.exit_code, 2);
    EXPECT_TRUE(has(late.err, "--keys: 100000 ms is after the show's end (6400 ms)")) << late.err;
}

// No key left to come, no window, no terminal: the report is ended as its
// terminate key would; a scripted key after the fault answers it itself.
TEST(CrashReport, ThatNoKeyCanAnswerEndsAsTerminateWould) {
    struct Case {
        std::vector<std::string> keys;
        const char* note;  // what velkorin says, or null
    };
    const std::string note = "no key can answer the crash report";
    const Case cases[] = {
        {{}, "(no --keys, no window"},
        {{"--keys", "50:a"}, "(no --keys after it, no window"},
        {{"--keys", "100:a"}, "(no --keys after it, no window"},
        {{"--keys", "500:t"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {VELKORIN, "--order-ms", "4800", "--display", "none", "--virtual-time",
                                         "--fault", "0@100,3@200"};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        const ProgramResult r = run_program(args, "", "", std::chrono::seconds(120));
        const std::string name = c.keys.empty() ? "no --keys" : c.keys[1];
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
        // Terminate ends at the first report: the second event never comes.
        EXPECT_TRUE(has(r.out, "code 00") && has(r.out, "or T to terminate : ")) << name << ": " << r.out;
        EXPECT_FALSE(has(r.out, "code 03")) << name << ": " << r.out;
        if (!c.note) {
            EXPECT_FALSE(has(r.err, note)) << name << ": " << r.err;
            continue;
        }
        EXPECT_TRUE(has(r.err, "velkorin: --fault 0@100: " + note + " " + c.note)) << name << ": " << r.err;
        EXPECT_EQ(r.err.find(note), r.err.rfind(note)) << name << ": said once: " << r.err;
    }
}

// A pipe on standard output whose reader has gone: a failed write, not a death by SIGPIPE.
TEST(StandardOutput, AGoneReaderFailsTheRunWithTheReason) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const std::string err = make_temp_dir() + "/err";
    const pid_t pid = child_groups::fork_child([&] {
        dup2(fds[1], STDOUT_FILENO);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(e, STDERR_FILENO);
        signal(SIGPIPE, SIG_DFL);
        execl(VELKORIN.c_str(), VELKORIN.c_str(), "--order-ms", "4800", "--display", "none", "--virtual-time",
              "--keys", "1000:esc", static_cast<char*>(nullptr));
    });
    ASSERT_GE(pid, 0);
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    child_groups::forget(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_whole_file(err), "velkorin: cannot write to standard output: Broken pipe\n");
    std::filesystem::remove_all(std::filesystem::path(err).parent_path());
}

}  // namespace
