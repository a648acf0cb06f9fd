#include "host/files/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool regular(const std::string& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool is_file(const std::string& path) {
    struct stat st {};
    return regular(path, st);
}

bool non_empty_file(const std::string& path) {
    struct stat st {};
    return regular(path, st) && st.st_size > 0;
}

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
