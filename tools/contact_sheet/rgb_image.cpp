// PNG files of RGB pictures through libpng's simplified interface.
#include "tools/contact_sheet/rgb_image.h"

#include <png.h>

namespace {

// Zeroing the whole structure first leaves libpng's opaque pointer null. Negative sizes must not
// get here, as the cast would make them huge.
png_image rgb_header(int width, int height, png_uint_32 format = PNG_FORMAT_RGB) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    header.format = format;
    header.width = static_cast<png_uint_32>(width);
    header.height = static_cast<png_uint_32>(height);
    return header;
}

bool write_png(png_image& header, const std::string& path, const void* pixels, std::string& error) {
    // The second 0 is the row stride: libpng then takes the rows as packed without padding, top
    // row first.
    const bool written = png_image_write_to_file(&header, path.c_str(), 0, pixels, 0, nullptr) != 0;
    if (!written) error = header.message;
    png_image_free(&header);
    return written;
}

}  // namespace

bool write_rgb_png(const std::string& path, const RgbImage& image, std::string& error) {
    png_image header = rgb_header(image.width, image.height);
    return write_png(header, path, image.pixels.data(), error);
}

bool write_rgba_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string& error) {
    png_image header = rgb_header(width, height, PNG_FORMAT_RGBA);
    return write_png(header, path, rgba.data(), error);
}

bool read_rgb_png(const std::string& path, RgbImage& image, std::string& error) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&header, path.c_str()) == 0) {
        error = header.message;
        return false;
    }
    header.format = PNG_FORMAT_RGB;
    // With no background given, libpng composites transparent pixels onto what the buffer already
    // holds, so they come out over this black. The old picture is lost from here on, even if the
    // read below fails; a failure before this leaves it alone.
    image = RgbImage(static_cast<int>(header.width), static_cast<int>(header.height), Rgb{0, 0, 0});
    const bool read = png_image_finish_read(&header, nullptr, image.pixels.data(), 0, nullptr) != 0;
    if (!read) error = header.message;
    png_image_free(&header);
    return read;
}
