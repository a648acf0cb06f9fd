// A real terminal for the tests: a tmux server of the test's own (its own
// socket, no configuration but the test's), one pane of a chosen size
// running a command through a small shell script that notes the terminal's
// settings before and after, the program's process id and its exit code.
// The pane's cells come back with their colours through capture-pane -e.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace tmux {

using namespace std::chrono_literals;

inline const char* const PROGRAM = "/usr/bin/tmux";
inline bool installed() { return access(PROGRAM, X_OK) == 0; }

// A colour as tmux reports it: the terminal's default, 24-bit, or one of 256.
struct Colour {
    enum Kind : std::uint8_t { terminal_default, rgb, indexed } kind = terminal_default;
    std::uint32_t value = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Cell {
    std::string glyph = " ";  // UTF-8
    Colour foreground, background;
};

struct Grid {
    int columns = 0, rows = 0;
    std::vector<Cell> cells;
    const Cell& at(int column, int row) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
};

// Parses capture-pane -p -e -N output: characters and the SGR sequences
// before them.
inline Grid parse_capture(const std::string& text, int columns, int rows) {
    Grid grid{columns, rows, std::vector<Cell>(static_cast<std::size_t>(columns * rows))};
    Colour fg, bg;
    int row = 0, column = 0;
    for (std::size_t i = 0; i < text.size() && row < rows;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++row;
            column = 0;
            ++i;
            continue;
        }
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhlnsu", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<std::uint32_t> p;
                std::uint32_t n = 0;
                for (std::size_t k = i + 2; k <= end; ++k) {
                    if (text[k] >= '0' && text[k] <= '9') {
                        n = n * 10 + static_cast<std::uint32_t>(text[k] - '0');
                    } else {
                        p.push_back(n);
                        n = 0;
                    }
                }
                for (std::size_t k = 0; k < p.size(); ++k) {
                    if (p[k] == 0) fg = bg = Colour{};
                    if (p[k] == 39) fg = Colour{};
                    if (p[k] == 49) bg = Colour{};
                    if ((p[k] == 38 || p[k] == 48) && k + 1 < p.size()) {
                        Colour& target = p[k] == 38 ? fg : bg;
                        if (p[k + 1] == 2 && k + 4 < p.size()) {
                            target = {Colour::rgb, p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]};
                            k += 4;
                        } else if (p[k + 1] == 5 && k + 2 < p.size()) {
                            target = {Colour::indexed, p[k + 2]};
                            k += 2;
                        }
                    }
                }
            }
            i = end + 1;
            continue;
        }
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (column < columns) {
            Cell& cell = grid.cells[static_cast<std::size_t>(row * columns + column)];
            cell.glyph = text.substr(i, length);
            cell.foreground = fg;
            cell.background = bg;
        }
        ++column;
        i += length;
    }
    return grid;
}

// Waits for a condition, checking every 100 ms; false when it has not held
// within the limit (generous: the sanitizer builds run slowly).
template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

class Pane {
public:
    // Starts command (words joined by blanks; no word holds a blank) in a
    // pane of columns × rows.
    Pane(const std::vector<std::string>& command, int columns, int rows)
        : dir_(make_temp_dir()), socket_("orrow-" + std::to_string(getpid()) + "-" + std::to_string(next_id()++)),
          columns_(columns), rows_(rows) {
        std::ofstream(dir_ + "/tmux.conf") << "set -g status off\n";
        std::ofstream(dir_ + "/run.sh") << "cd \"$(dirname \"$0\")\"\n"
                                           "trap : INT\n"  // the script outlives a Ctrl+C; the program does not
                                           "stty -g > before\n"
                                           "sh -c 'echo $$ > pid; exec \"$@\"' program \"$@\"\n"
                                           "echo $? > code\n"
                                           "stty -g > after\n"
                                           "exec sleep 600\n";  // a live pane reports its modes
        std::string line = "sh " + dir_ + "/run.sh";
        for (const std::string& word : command) line += " " + word;
        tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s", "show", line});
        // The server leads a session of its own; ending it hangs up the pane.
        const std::string pid = format("#{pid}");
        if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) server_ = std::stoi(pid);
        child_groups::add(server_);
    }
    ~Pane() {
        tmux({"kill-server"});
        child_groups::end(server_);
    }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    const std::string& dir() const { return dir_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    Grid capture() const {
        return parse_capture(tmux({"capture-pane", "-p", "-e", "-N", "-t", "show"}).out, columns_, rows_);
    }
    std::string text() const { return tmux({"capture-pane", "-p", "-t", "show"}).out; }
    // A format of the pane, as display-message -p shows it.
    std::string format(const std::string& f) const {
        std::string out = tmux({"display-message", "-p", "-t", "show", f}).out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    void resize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        tmux({"resize-window", "-t", "show", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    }
    void send_keys(const std::string& keys) { tmux({"send-keys", "-t", "show", keys}); }

    // What the script noted; empty until it was written.
    std::string noted(const std::string& name) const {
        std::string s = read_whole_file(dir_ + "/" + name);
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // The exit code once the program has ended.
    std::optional<int> exit_code() const {
        const std::string code = noted("after").empty() ? "" : noted("code");
        if (code.empty()) return std::nullopt;
        return std::stoi(code);
    }

private:
    static int& next_id() {
        static int id = 0;
        return id;
    }
    ProgramResult tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {PROGRAM, "-L", socket_, "-f", dir_ + "/tmux.conf"});
        return run_program(args);
    }

    std::string dir_;
    std::string socket_;
    int columns_, rows_;
    pid_t server_ = -1;
};

}  // namespace tmux
