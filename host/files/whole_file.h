// A file that appears whole or not at all.
#pragma once
#include <cerrno>
#include <cstdio>
#include <string>

// The file written by write under a temporary name, then renamed into place.
template <typename Write>
bool write_whole(const std::string& path, Write write) {
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) return false;
    bool ok = write(file) && std::fflush(file) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(part.c_str(), path.c_str()) == 0) return true;
    const int error = errno;
    std::remove(part.c_str());
    errno = error;
    return false;
}
