/*
 * Starts the program in a child process, feeds it answers and gathers what it prints until both
 * outputs are closed, then turns its wait status into a result. One poll loop serves input, output
 * and errors together, so that neither side blocks on a full pipe. The child is set up between
 * fork and exec, and a setup step that fails there ends it with an exit code of its own. The child
 * stays on the child_groups list until it has been waited for. The scratch folder and byte helpers
 * prepare and inspect the folder of a run.
 */
#include "velkoset_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/child_groups.h"

namespace {

// Bounds the whole run, not a single wait.
constexpr auto RUN_DEADLINE = std::chrono::seconds(20);

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// Opens a pseudo-terminal; returns the master and sets slave_name.
int open_terminal(std::string& slave_name) {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test program.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) fail("pseudo-terminal");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    slave_name = ptsname(master);
    return master;
}

// Puts file on descriptor fd, or closes fd for CLOSED.
void redirect(int fd, const std::string& file, int flags) {
    // An empty name keeps the pipe already in place.
    if (file.empty()) return;
    close(fd);
    if (file == CLOSED) return;
    const int opened = open(file.c_str(), flags);
    if (opened < 0) _exit(123);
    // open returns the lowest free descriptor. With standard input closed and output sent to a
    // file, it returns 0 instead of 1; moving it to 1 and closing 0 keeps input closed.
    if (opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
}

// Runs in the forked child and leaves only by exec or _exit, so the test's own exit handlers do
// not run there. Codes 120 to 123 and 127 each name the step that failed. The copies made by dup2
// lack close-on-exec and so survive into the program.
[[noreturn]] void start_child(const VelkosetRun& run, int in_fd, int out_fd, int err_fd) {
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    redirect(STDIN_FILENO, run.in_file, O_RDONLY);
    redirect(STDOUT_FILENO, run.out_file, O_WRONLY);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it, not as this test ignores it
    if (chdir(run.folder.c_str()) != 0) _exit(120);
    // A folder removed under the process cannot gain entries, whoever asks.
    if (run.remove_folder_first && rmdir(run.folder.c_str()) != 0) _exit(121);
    // 0 is a real limit, under which no byte can be written; only a negative value sets none.
    if (run.file_size_limit >= 0) {
        const rlimit limit{static_cast<rlim_t>(run.file_size_limit), static_cast<rlim_t>(run.file_size_limit)};
        signal(SIGXFSZ, SIG_IGN);  // so the write fails with EFBIG instead of killing
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    std::vector<char*> argv{const_cast<char*>(VELKOSET_PATH)};
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(VELKOSET_PATH, argv.data());
    _exit(127);
}

}  // namespace

VelkosetResult run_velkoset(const VelkosetRun& run) {
    signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all its input
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec, so the program holds only its own ends: it must see the
    // end of its input when the test closes the pipe.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        fail("pipe");
    std::string slave_name;
    int out_read = out_pipe[0], out_write = out_pipe[1];
    if (run.terminal) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        out_read = open_terminal(slave_name);
        out_write = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (out_write < 0) fail("terminal slave");
    }
    const pid_t pid = child_groups::fork_child([&] { start_child(run, in_pipe[0], out_write, err_pipe[1]); });
    if (pid < 0) fail("fork");
    // The parent gives up its copies of the child's ends; while it held a write end, reading would
    // never reach the end of the output.
    close(in_pipe[0]);
    close(out_write);
    close(err_pipe[1]);
    // A blocking write could wait on a full pipe while the program waits for its own output to be
    // read.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

    VelkosetResult result;
    std::string input = run.input;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    // Without a prompt to wait for, the break counts as past, and the input may close once it is
    // written.
    bool broken = run.break_after.empty();
    auto close_finished_input = [&] {
        if (in_fd >= 0 && broken && written == input.size()) {
            close(in_fd);
            in_fd = -1;
        }
    };
    // Empty input is closed before the first wait, so the program meets its end at the first read.
    close_finished_input();
    int open_outputs = 2;
    // poll skips negative descriptors, which is how a closed output or an idle input leaves the
    // set.
    pollfd fds[3] = {{out_read, POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {-1, POLLOUT, 0}};
    auto close_output = [&](int i) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_outputs;
    };
    const auto deadline = std::chrono::steady_clock::now() + RUN_DEADLINE;
    while (open_outputs > 0) {
        // Watched only while bytes are unsent; an idle pipe is ready for writing at once and would
        // make the loop spin.
        fds[2].fd = in_fd >= 0 && written < input.size() ? in_fd : -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Ends and reaps the whole group before the throw, as waitpid below is not reached.
            child_groups::end(pid);
            throw std::runtime_error("velkoset did not end");
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) fail("poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {  // a terminal reports its end as EIO
                close_output(i);
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR)) != 0) {
            const ssize_t n = write(in_fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // The program has closed its input, so the rest counts as written and the pipe is
            // closed below.
            if (n < 0 && errno == EPIPE) written = input.size();
        }
        // Searches all output so far, so a prompt split over two reads is still found. broken
        // makes the break happen once.
        if (!broken && result.out.find(run.break_after) != std::string::npos) {
            // The prompt is out, so the program is waiting for its answer.
            if (run.break_signal != 0) kill(pid, run.break_signal);
            // The reading end closes before the later input is added, so the output that answers
            // it meets a closed pipe.
            if (run.hang_up_at_break) close_output(0);
            input += run.input_after_break;
            broken = true;
        }
        close_finished_input();
    }
    // Still open if the program ended before taking all its input or before the awaited prompt
    // came.
    if (in_fd >= 0) close(in_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Once reaped, the pid may be given to another process, which a later cleanup must not signal.
    child_groups::forget(pid);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.end_signal = WTERMSIG(status);
    return result;
}

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp. mkdtemp fills in the X's inside pattern, so path is
    // taken from it afterwards.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/velkoset-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    // Replaces earlier content; the temporary stream closes at the end of the statement, so the
    // bytes are written out before the return.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // Names of files and folders directly inside, without descending.
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Matches do not overlap: "aa" counts twice in "aaaa", as each search starts behind the last
// match. piece must not be empty, or the search would stay in place.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}
