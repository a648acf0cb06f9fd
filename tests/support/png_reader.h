// Reads an 8-bit PNG back, indexed or RGB: its size, its pixels (palette
// indices, or red-green-blue triples) and, when indexed, its palette.
#pragma once
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

struct PngFile {
    int width = 0, height = 0;  // 0 when the file cannot be read
    bool indexed = false;
    std::vector<std::uint8_t> pixels;  // one index a pixel, or three components
    std::vector<png_color> palette;
};

// libpng reports errors by longjmp; the file is opened and closed outside.
inline bool decode_png(FILE* f, PngFile& png) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return false;
    }
    png_init_io(p, f);
    png_read_info(p, info);
    const int type = png_get_color_type(p, info);
    const bool known = (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_RGB) &&
                       png_get_bit_depth(p, info) == 8;
    if (known) {
        png.indexed = type == PNG_COLOR_TYPE_PALETTE;
        png.width = static_cast<int>(png_get_image_width(p, info));
        png.height = static_cast<int>(png_get_image_height(p, info));
        if (png.indexed) {
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(p, info, &colours, &count);
            png.palette.assign(colours, colours + count);
        }
        const std::size_t row_bytes = static_cast<std::size_t>(png.width) * (png.indexed ? 1 : 3);
        png.pixels.resize(row_bytes * static_cast<std::size_t>(png.height));
        for (int y = 0; y < png.height; ++y) {
            png_read_row(p, png.pixels.data() + row_bytes * static_cast<std::size_t>(y), nullptr);
        }
    }
    png_destroy_read_struct(&p, &info, nullptr);
    return known;
}

inline PngFile read_png_file(const std::string& path) {
    PngFile png;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return png;
    if (!decode_png(f, png)) png = PngFile{};
    std::fclose(f);
    return png;
}

// An indexed PNG, or nothing (width 0) for any other file.
using IndexedPng = PngFile;
inline IndexedPng read_indexed_png(const std::string& path) {
    PngFile png = read_png_file(path);
    return png.indexed ? png : PngFile{};
}
