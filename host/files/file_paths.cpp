#include "host/files/file_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// stat follows symbolic links, so a link to a regular file passes while folders, pipes and devices
// do not; st is left filled so the caller can read the size.
bool regular(const std::string& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why a file of this kind is not read ("" when it is); devices: a device
// is read as a file is.
std::string kind_problem(mode_t mode, bool devices) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    // Opening one waits for a writer, reading it for what the writer sends.
    if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    if (devices) return {};
    return "not a regular file (a device)";
}

}  // namespace

bool is_file(const std::string& path) {
    struct stat st {};
    return regular(path, st);
}

std::string file_problem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return kind_problem(st.st_mode, false);
}

bool non_empty_file(const std::string& path) {
    struct stat st {};
    return regular(path, st) && st.st_size > 0;
}

// "/a/b" gives "/a" and "/a" gives "/"; the root is its own case because cutting at position 0
// would leave an empty string.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool make_output_folder(const std::string& dir, std::string& error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = dir + " is not a folder";
        return false;
    }
    if (mkdir(dir.c_str(), 0777) == 0) return true;
    // Saved at once, since the stat below can overwrite errno.
    const int reason = errno;
    // ENOENT also comes from a parent that takes no folders (/proc): the system's reason then.
    struct stat parent {};
    const bool no_parent = reason == ENOENT && stat(folder_of(dir).c_str(), &parent) != 0;
    error = std::string("cannot make the folder ") + dir + ": " +
            (no_parent ? std::string("its parent folder does not exist") : std::strerror(reason));
    return false;
}

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets a PATH that ends in a colon yield its last, empty entry: for "/a:" start reaches
    // 3, the length, and the current folder is tried.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        // An empty entry is the current folder.
        const std::string candidate = (end == start ? std::string(".") : dirs.substr(start, end - start)) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
    // Not waiting for a FIFO's writer: what it is comes first.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0) error = kind_problem(st.st_mode, true);
    if (!error.empty()) {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // One byte past the limit tells a file of exactly limit bytes from a longer one.
    text.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > limit) {
        error = "longer than " + std::to_string(limit / 1024) + " KB";
        return false;
    }
    text.resize(got);
    return true;
}
