// The show's options against the native program, from the table the web
// program is held to as well (option_cases.txt): each case's exit code and
// all that it says on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

struct OptionCase {
    std::string where;
    int code = 0;
    std::vector<std::string> args;
    std::string err;
};

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

std::vector<OptionCase> read_cases() {
    const char* source = std::getenv("ORROW_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/host/session/option_cases.txt");
    std::vector<OptionCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> columns = split(line, '\t');
        EXPECT_EQ(columns.size(), 4u) << line;
        if (columns.size() != 4) continue;
        cases.push_back({columns[0], std::stoi(columns[1]), split(columns[2], ' '),
                         columns[3] == "-" ? "" : columns[3] + "\n"});
    }
    return cases;
}

TEST(OptionCases, TheNativeProgramTakesAndRefusesThemAsTheTableSays) {
    // A device opened before a refusal would say that it cannot open.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::vector<OptionCase> cases = read_cases();
    int native = 0;
    for (const OptionCase& c : cases) {
        if (c.where != "both" && c.where != "native") continue;
        ++native;
        std::vector<std::string> argv{VELKORIN_PATH};
        if (c.where == "both") argv.insert(argv.end(), {"--display", "none", "--virtual-time"});
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        const ProgramResult r = run_program(argv, "", make_temp_dir());
        EXPECT_EQ(r.exit_code, c.code) << shown << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << shown;
    }
    EXPECT_GE(native, 20);
}

}  // namespace
