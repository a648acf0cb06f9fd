#include "setup/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

// A closed console (SIGPIPE, SIGHUP) and Ctrl+\ (SIGQUIT) break the
// dialogue off as Ctrl+C does.
constexpr std::array<int, 5> BREAK_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

// The signal handler reaches these, so they are plain static data.
struct ConfigFile {
    std::FILE* out = nullptr;  // the temporary file's stream
    int write_errno = 0;       // first failed write, reported at commit
    std::array<struct sigaction, BREAK_SIGNALS.size()> previous{};
};
ConfigFile config_file;
constexpr char TEMP_TEMPLATE[] = "ORROW.CFG.XXXXXX";
char temp_path[sizeof TEMP_TEMPLATE];
volatile std::sig_atomic_t temp_exists = 0;

// errno of a failed call; a call that failed without saying why counts as an
// I/O error.
int last_error() { return errno != 0 ? errno : EIO; }

extern "C" void on_break(int) {
    if (temp_exists) unlink(temp_path);
    static const char message[] = "velkoset: setup broken off; ORROW.CFG not written.\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(1);
}

sigset_t break_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : BREAK_SIGNALS) sigaddset(&set, s);
    return set;
}

// A new ORROW.CFG keeps the permissions of the one it replaces; a first one
// gets what creating it with fopen would have given.
mode_t new_file_mode() {
    struct stat old {};
    if (stat(CONFIG_NAME, &old) == 0) return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opening without truncating tells whether "wt" could have opened the file,
// and changes nothing.
bool existing_file_writable() {
    const int fd = open(CONFIG_NAME, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    return errno == ENOENT;
}

void say_cannot_write(std::FILE* err, int error) {
    std::fprintf(err, "velkoset: cannot write %s: %s\n", config_path().c_str(), std::strerror(error));
}

// Removes the temporary file, restores the signal handlers and lets signals
// held during the work through.
void finish(const sigset_t& held) {
    if (temp_exists) unlink(temp_path);
    temp_exists = 0;
    for (std::size_t i = 0; i < BREAK_SIGNALS.size(); ++i)
        sigaction(BREAK_SIGNALS[i], &config_file.previous[i], nullptr);
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

}  // namespace

bool config_open(std::FILE* err) {
    const auto refuse = [err](int error) {
        std::fputs("Cannot open input file.\n", err);
        say_cannot_write(err, error);
        return false;
    };
    if (!existing_file_writable()) return refuse(last_error());
    config_file = ConfigFile{};
    struct sigaction action {};
    action.sa_handler = on_break;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < BREAK_SIGNALS.size(); ++i)
        sigaction(BREAK_SIGNALS[i], &action, &config_file.previous[i]);

    // Held while the file comes into being, so that it never exists unnoticed.
    const sigset_t held = break_signal_set();
    sigprocmask(SIG_BLOCK, &held, nullptr);
    std::memcpy(temp_path, TEMP_TEMPLATE, sizeof TEMP_TEMPLATE);
    const int fd = mkstemp(temp_path);
    if (fd >= 0) {
        temp_exists = 1;
        config_file.out = fdopen(fd, "w");
        if (config_file.out == nullptr) close(fd);
    }
    if (config_file.out == nullptr) {
        const int error = last_error();
        finish(held);
        return refuse(error);
    }
    fchmod(fd, new_file_mode());
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
    return true;
}

void config_write(std::string_view text) {
    std::FILE* out = config_file.out;
    while (!text.empty() && config_file.write_errno == 0) {
        const std::size_t line_end = std::min(text.find('\n'), text.size());
        if (std::fwrite(text.data(), 1, line_end, out) != line_end) config_file.write_errno = last_error();
        if (line_end < text.size() && std::fputs("\r\n", out) == EOF) config_file.write_errno = last_error();
        text.remove_prefix(std::min(line_end + 1, text.size()));
    }
}

bool config_commit(std::FILE* err) {
    const sigset_t held = break_signal_set();
    sigprocmask(SIG_BLOCK, &held, nullptr);
    int failure = config_file.write_errno;
    if (failure == 0 && std::fflush(config_file.out) != 0) failure = last_error();
    // A file system that cannot sync (EINVAL) still has the data.
    if (failure == 0 && fsync(fileno(config_file.out)) != 0 && errno != EINVAL) failure = last_error();
    if (std::fclose(config_file.out) != 0 && failure == 0) failure = last_error();
    config_file.out = nullptr;
    if (failure == 0 && std::rename(temp_path, CONFIG_NAME) != 0) failure = last_error();
    if (failure == 0) {
        temp_exists = 0;
        // The rename lasts only once the folder itself is on the disk.
        const int folder = open(".", O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    } else {
        say_cannot_write(err, failure);
    }
    finish(held);
    return failure == 0;
}

void config_abandon() {
    const sigset_t held = break_signal_set();
    sigprocmask(SIG_BLOCK, &held, nullptr);
    if (config_file.out != nullptr) std::fclose(config_file.out);
    config_file.out = nullptr;
    finish(held);
}

std::string config_path() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? CONFIG_NAME : (folder / CONFIG_NAME).string();
}
