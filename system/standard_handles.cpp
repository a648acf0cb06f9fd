/*
 * Fills closed descriptors among 0 to 2 and remembers the first failed write to standard output.
 * The writer and the final check share output_error, which stops later writes once it is set,
 * while line_open tells end_terminal_line whether a line end is due.
 */
#include "system/standard_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace sys {

namespace {

int output_error = 0;
bool line_open = false;  // the last text written did not end its line

// A stream can fail without setting errno, and a 0 returned here would read as success.
int last_errno() { return errno != 0 ? errno : EIO; }

void keep_output_error() {
    if (output_error == 0) output_error = last_errno();
}

}  // namespace

bool open_standard_handles() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as the lower ones are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened < 0) return false;
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return true;
}

int write_checked(std::FILE* out, std::string_view text) {
    // Cleared so that an errno left by an earlier call is not reported for this write.
    errno = 0;
    const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fflush(out) == 0 && whole && !std::ferror(out)) return 0;
    return last_errno();
}

void write_standard_output(std::string_view text) {
    if (output_error == 0) output_error = write_checked(stdout, text);
    if (!text.empty()) line_open = text.back() != '\n';
}

void end_terminal_line() {
    if (line_open && output_error == 0 && isatty(STDOUT_FILENO)) write_standard_output("\n");
}

int standard_output_error() {
    errno = 0;
    if (output_error == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) keep_output_error();
    return output_error;
}

}  // namespace sys
