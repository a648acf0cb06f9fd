/*
 * Formats a message behind a fixed prefix and hands it to standard error in a single fwrite.
 */
#include "host/files/say.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void say(const char* format, ...) {
    static constexpr char PREFIX[] = "velkorin: ";
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    // This pass only measures; it uses up args, so the real formatting below needs the copy.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(PREFIX);
    if (n > 0) {
        line.resize(sizeof PREFIX - 1 + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data() + sizeof PREFIX - 1, static_cast<std::size_t>(n) + 1, format, again);
        line.pop_back();  // vsnprintf's terminating zero
    }
    va_end(again);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
