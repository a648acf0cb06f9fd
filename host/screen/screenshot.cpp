// Screenshots: the indexed graphics screen or the text screen's characters, to files.
#include "host/screen/screenshot.h"

#include <cstdio>

#include "host/files/whole_file.h"
#include "host/screen/png_file.h"

std::string save_screenshot(const pc::Machine& machine, const std::string& dir, std::uint64_t t_ms) {
    const std::string stem = dir + "/frame-" + std::to_string(t_ms);
    if (machine.vga.mode() == pc::MODE_GRAPHICS_320X200) {
        const std::string path = stem + ".png";
        return write_indexed_png(path, capture_graphics(machine)) ? path : std::string{};
    }
    const std::string path = stem + ".txt";
    const std::string text = capture_text(machine);
    // A short write returns false to write_whole, and the caller then gets the empty string.
    const bool written = write_whole(path, [&text](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
    return written ? path : std::string{};
}
