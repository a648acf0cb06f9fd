#include "host/files/file_paths.h"

#include <sys/stat.h>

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
