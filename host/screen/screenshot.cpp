// Screenshots: the indexed graphics screen or the text screen's characters, to files.
#include "host/screen/screenshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/screen/scanout.h"
#include "platform/cp437.h"

std::uint8_t widen_dac_component(std::uint8_t c) {
    c &= 0x3F;
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

IndexedImage capture_graphics(const pc::Machine& machine) {
    IndexedImage image;
    scan_out_graphics(machine, 1, image);
    return image;
}

std::string capture_text(const pc::Machine& machine) {
    std::string text;
    const std::uint8_t* cells = machine.memory.at(pc::TEXT_MEMORY);
    for (int row = 0; row < pc::TEXT_ROWS; ++row) {
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            text += pc::cp437_to_utf8(cells[(row * pc::TEXT_COLUMNS + column) * 2]);
        }
        text += '\n';
    }
    return text;
}

namespace {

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

bool write_png(std::FILE* file, const IndexedImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = png_color{image.rgb[static_cast<std::size_t>(3 * i)],
                               image.rgb[static_cast<std::size_t>(3 * i + 1)],
                               image.rgb[static_cast<std::size_t>(3 * i + 2)]};
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + y * image.width);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const IndexedImage& image) {
    return write_whole(path, [&image](std::FILE* file) { return write_png(file, image); });
}

bool make_output_folder(const std::string& dir, std::string& error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = dir + " is not a folder";
        return false;
    }
    if (mkdir(dir.c_str(), 0777) == 0) return true;
    error = errno == ENOENT ? std::string("cannot make the folder ") + dir + ": its parent folder does not exist"
                            : std::string("cannot make the folder ") + dir + ": " + std::strerror(errno);
    return false;
}

std::string save_screenshot(const pc::Machine& machine, const std::string& dir, std::uint64_t t_ms) {
    const std::string stem = dir + "/frame-" + std::to_string(t_ms);
    if (machine.vga.mode() == pc::MODE_GRAPHICS_320X200) {
        const std::string path = stem + ".png";
        return write_indexed_png(path, capture_graphics(machine)) ? path : std::string{};
    }
    const std::string path = stem + ".txt";
    const std::string text = capture_text(machine);
    const bool written = write_whole(path, [&text](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
    return written ? path : std::string{};
}
