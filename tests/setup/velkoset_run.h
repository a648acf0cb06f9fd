// Runs the built velkoset as a user would: in a folder of its own, answers
// fed through a pipe, standard output and error caught whole.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct VelkosetRun {
    VelkosetRun(std::filesystem::path in_folder, std::string answers)
        : folder(std::move(in_folder)), input(std::move(answers)) {}
    std::filesystem::path folder;     // the current folder of the run
    std::string input;
    std::vector<std::string> args;
    bool remove_folder_first = false; // the folder is removed once the program sits in it
    long file_size_limit = -1;        // RLIMIT_FSIZE of the program, bytes; -1 leaves it
    bool terminal = false;            // standard output on a pseudo-terminal
    // Standard input or output on this file instead of the pipe ("/dev/full",
    // a folder), or closed when it is CLOSED.
    std::string in_file, out_file;
    // Once break_after has appeared on standard output: break_signal is sent,
    // the reading end of standard output closed if hang_up_at_break, and
    // input_after_break typed. Until then the input stays open.
    std::string break_after;
    int break_signal = 0;
    bool hang_up_at_break = false;
    std::string input_after_break;
};

constexpr const char* CLOSED = "closed";

struct VelkosetResult {
    int exit_code = -1;  // -1 when ended by a signal
    int end_signal = 0;
    std::string out;
    std::string err;
};

VelkosetResult run_velkoset(const VelkosetRun& run);

// A fresh folder under the system's temporary folder, removed with all it
// holds at the end of the test.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
std::set<std::string> entries(const std::filesystem::path& folder);
std::size_t count(const std::string& text, const std::string& piece);
