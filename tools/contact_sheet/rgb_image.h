// A plain 8-bit RGB picture for the contact sheet, and its PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row-major

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
static_assert(sizeof(Rgb) == 3);

// Both return false on failure, with libpng's message in error.
bool write_rgb_png(const std::string& path, const RgbImage& image, std::string& error);
bool read_rgb_png(const std::string& path, RgbImage& image, std::string& error);
// Four bytes a pixel, row-major, alpha last (the icons).
bool write_rgba_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string& error);
