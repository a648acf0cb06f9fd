// Taking the terminal over and giving it back. What the signal handlers
// call is async-signal-safe: write, read, poll, tcsetattr, dup2, sigaction.
#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Alternate screen, cursor hidden, no wrap at the last column, a blank page.
constexpr char ENTER_SCREEN[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// CAN first: it ends a sequence that a cut-off frame left half sent.
constexpr char LEAVE_SCREEN[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// How long giving the terminal back may wait for a busy terminal.
constexpr int LEAVE_WAIT_MS = 1000;

constexpr std::array<int, 7> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT};

// The one session's state, where the signal handlers reach it.
struct State {
    bool open = false;
    bool on_screen = false;  // raw mode and the alternate screen are in force
    int out = -1;            // the terminal, opened again for writing without blocking
    termios saved{};
    termios raw{};
    int held = -1;           // where standard output (and error) go meanwhile
    int saved_stdout = -1, saved_stderr = -1;
    struct sigaction previous[ENDING_SIGNALS.size()]{};
    struct sigaction previous_stop{}, previous_winch{};
};
State state;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t redraw = 0;

// Writes all of it, waiting a little for a busy terminal; gives up when it is gone.
void write_all(int fd, const char* data, std::size_t size, int wait_ms) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
        pollfd p{fd, POLLOUT, 0};
        if (wait_ms <= 0 || ::poll(&p, 1, wait_ms) <= 0) return;
    }
}

void enter_screen() {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &state.raw);
    write_all(state.out, ENTER_SCREEN, sizeof ENTER_SCREEN - 1, LEAVE_WAIT_MS);
    state.on_screen = true;
}

void leave_screen() {
    if (!state.on_screen) return;
    state.on_screen = false;
    write_all(state.out, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1, LEAVE_WAIT_MS);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

// Standard output and error back on the terminal, and what they held written there.
void release_output() {
    if (state.held < 0) return;
    if (state.saved_stdout >= 0) ::dup2(state.saved_stdout, STDOUT_FILENO);
    if (state.saved_stderr >= 0) ::dup2(state.saved_stderr, STDERR_FILENO);
    char buffer[4096];
    ::lseek(state.held, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(state.held, buffer, sizeof buffer)) > 0;) {
        write_all(STDOUT_FILENO, buffer, static_cast<std::size_t>(n), LEAVE_WAIT_MS);
    }
    for (int* fd : {&state.held, &state.saved_stdout, &state.saved_stderr}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void put_back_signals() {
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) ::sigaction(ENDING_SIGNALS[i], &state.previous[i], nullptr);
    ::sigaction(SIGTSTP, &state.previous_stop, nullptr);
    ::sigaction(SIGWINCH, &state.previous_winch, nullptr);
}

void give_back() {
    if (!state.open) return;
    state.open = false;
    leave_screen();
    release_output();
    put_back_signals();
    if (state.out >= 0) ::close(state.out);
    state.out = -1;
}

void on_ending_signal(int sig) {
    const int saved_errno = errno;
    give_back();
    // The signal goes on to do what it would have done.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(sig, &plain, nullptr);
    ::raise(sig);
    errno = saved_errno;
}

void on_stop(int) {
    const int saved_errno = errno;
    leave_screen();
    struct sigaction plain {}, ours {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &plain, &ours);
    sigset_t stop{};
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    // Continued: the shell may have drawn over the screen.
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (state.open) enter_screen();
    redraw = 1;
    errno = saved_errno;
}

void on_resize(int) { resized = 1; }

void give_back_at_exit() { give_back(); }

void install(int sig, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, previous);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (previous->sa_handler == SIG_IGN) ::sigaction(sig, previous, nullptr);
}

// Standard output, and standard error when it is the terminal too, into one
// unnamed file, so that they keep their order.
void hold_output() {
    std::fflush(stdout);
    std::fflush(stderr);
    state.held = ::memfd_create("velkorin-output", MFD_CLOEXEC);
    if (state.held < 0) return;
    state.saved_stdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    ::dup2(state.held, STDOUT_FILENO);
    if (::isatty(STDERR_FILENO)) {
        state.saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        ::dup2(state.held, STDERR_FILENO);
    }
}

}  // namespace

bool TerminalSession::open(std::string& error) {
    if (state.open) {
        error = "the terminal is in use";
        return false;
    }
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "standard input and output are not a terminal";
        return false;
    }
    const char* name = ::ttyname(STDOUT_FILENO);
    if (::tcgetattr(STDIN_FILENO, &state.saved) != 0 || !name) {
        error = std::strerror(errno);
        return false;
    }
    // A description of its own: O_NONBLOCK on the shared one would reach the shell.
    state.out = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (state.out < 0) {
        error = std::string(name) + ": " + std::strerror(errno);
        return false;
    }
    // Raw keys, but Ctrl+C, Ctrl+\ and Ctrl+Z still signal.
    state.raw = state.saved;
    state.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    state.raw.c_cflag = (state.raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    state.raw.c_cc[VMIN] = 0;
    state.raw.c_cc[VTIME] = 0;

    static bool at_exit_set = false;
    if (!at_exit_set) at_exit_set = std::atexit(give_back_at_exit) == 0;
    state.open = true;
    resized = 0;
    redraw = 0;
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) install(ENDING_SIGNALS[i], on_ending_signal, &state.previous[i]);
    install(SIGTSTP, on_stop, &state.previous_stop);
    install(SIGWINCH, on_resize, &state.previous_winch);
    hold_output();
    enter_screen();
    return true;
}

void TerminalSession::close() { give_back(); }

bool TerminalSession::is_open() const { return state.open; }

void TerminalSession::size(int& columns, int& rows) const {
    winsize w{};
    const bool known = state.out >= 0 && ::ioctl(state.out, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0;
    columns = known ? w.ws_col : 80;
    rows = known ? w.ws_row : 24;
}

long TerminalSession::write_some(const char* data, std::size_t size) const {
    if (state.out < 0) return -1;
    for (;;) {
        const ssize_t n = ::write(state.out, data, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

std::size_t TerminalSession::read_some(unsigned char* data, std::size_t size) const {
    if (!state.open) return 0;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return 0;
    const ssize_t n = ::read(STDIN_FILENO, data, size);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void TerminalSession::wait(std::uint64_t ns, bool output_waits) const {
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {state.out, POLLOUT, 0}};
    timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    ::ppoll(p, output_waits && state.out >= 0 ? 2 : 1, &t, nullptr);
}

bool TerminalSession::take_resized() {
    const bool r = resized != 0;
    resized = 0;
    return r;
}

bool TerminalSession::take_redraw() {
    const bool r = redraw != 0;
    redraw = 0;
    return r;
}
