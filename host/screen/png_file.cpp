/*
 * Writes an indexed image as a palette PNG through libpng. write_indexed_png hands write_whole a
 * callback that encodes into the open file, and the callback's result says whether the encoding
 * succeeded. A libpng error jumps back into write_png, which frees the structures and returns
 * false.
 */
#include "host/screen/png_file.h"

#include <png.h>

#include <cstdio>

#include "host/files/whole_file.h"

namespace {

// The caller says what failed, with the system's reason: libpng's own
// words ("Write Error") would only add a second line.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

bool write_png(std::FILE* file, const IndexedImage& image) {
    // If either structure cannot be created, info is null, and the one cleanup below serves both
    // cases.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Every libpng call that can fail must come after this point, since quiet_error jumps here.
    // png and info are not changed afterwards, so they still hold their values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // All 256 entries are written, used or not, so pixel values stay DAC indices; entry 2 takes
    // rgb bytes 6, 7 and 8.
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
