// Reads an 8-bit indexed PNG back: its size, pixels and palette.
#pragma once
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

// Loads a palette image whole into memory. read_indexed_png owns the file handle and
// decode_indexed_png fills the result; a file that cannot be opened or decoded, or has another
// colour type or depth, gives size 0 and empty vectors.
struct IndexedPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_color> palette;
};

// libpng reports errors by longjmp; the file is opened and closed outside.
inline bool decode_indexed_png(FILE* f, IndexedPng& png) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // A libpng error below returns here with a nonzero value; p and info are unchanged since, so
    // both can still be freed.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return false;
    }
    png_init_io(p, f);
    png_read_info(p, info);
    if (png_get_color_type(p, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(p, info) == 8) {
        png.width = static_cast<int>(png_get_image_width(p, info));
        png.height = static_cast<int>(png_get_image_height(p, info));
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(p, info, &colours, &count);
        // Copied because colours points into storage that goes with info.
        png.palette.assign(colours, colours + count);
        png.pixels.resize(static_cast<std::size_t>(png.width * png.height));
        // One byte a pixel: at width 320, row 2 starts at 640.
        for (int y = 0; y < png.height; ++y) png_read_row(p, png.pixels.data() + y * png.width, nullptr);
    }
    png_destroy_read_struct(&p, &info, nullptr);
    return true;
}

inline IndexedPng read_indexed_png(const std::string& path) {
    IndexedPng png;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return png;
    // Drops the size, palette and rows set before a failure part-way.
    if (!decode_indexed_png(f, png)) png = IndexedPng{};
    std::fclose(f);
    return png;
}
