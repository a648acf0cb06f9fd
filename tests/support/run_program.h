// Runs a built program with arguments (no shell), standard input from a
// string, and returns its exit code and what it wrote to standard output and
// standard error. It runs in a process group of its own, ended with the test
// program however that ends (tests/support/child_groups.h).
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_groups.h"

struct ProgramResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string make_temp_dir() {
    char name[] = "/tmp/orrow-test-XXXXXX";
    const char* dir = mkdtemp(name);
    return dir ? dir : "";
}

// A limit (0: none) ends a program that hangs: exit_code is then HUNG.
constexpr int HUNG = -2;

inline ProgramResult run_program(const std::vector<std::string>& argv, const std::string& input = "",
                                 const std::string& cwd = "", std::chrono::seconds limit = std::chrono::seconds{0}) {
    const std::string dir = make_temp_dir();
    const std::string in_path = dir + "/in", out_path = dir + "/out", err_path = dir + "/err";
    std::ofstream(in_path, std::ios::binary) << input;
    const pid_t pid = child_groups::fork_child([&] {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
    });
    ProgramResult result;
    int status = 0;
    bool hung = false;
    if (limit.count() > 0) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                hung = true;
                kill(-pid, SIGKILL);
                break;
            }
            usleep(10'000);
        }
    }
    while ((limit.count() == 0 || hung) && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    child_groups::forget(pid);
    result.exit_code = hung ? HUNG : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_whole_file(out_path);
    result.err = read_whole_file(err_path);
    std::remove(in_path.c_str());
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    rmdir(dir.c_str());
    return result;
}
