// Reading back what velkorin writes: PNG files (indexed or not) as RGB,
// videos through ffprobe and ffmpeg (decoded to raw rgb24), and the
// screenshots' palette lookups. Shared by the recording and window tests.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// Turns PNG files and decoded video into one RgbImage form: rows from top to bottom, three bytes a
// pixel with no padding between rows. read_png fills it from a file, decode_video from the raw
// bytes ffmpeg writes, and doubled enlarges it, so results of all three can be compared with ==.
// decode_video has to be told the frame size, which probe_video can supply. Failures are not
// thrown: they show as a width of 0, empty fields or missing frames, which the caller has to
// check.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3
    std::vector<std::uint8_t> indices;  // for an indexed PNG: the palette index of each pixel
    std::vector<std::uint8_t> palette;  // 256 × 3 for an indexed PNG

    // Nothing checks the range, so x and y must lie inside the image. In an image 320 wide, (5, 2)
    // is pixel 645 and starts at byte 1935. The pointer holds only until rgb is changed.
    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
    // Packs the pixel as 0xRRGGBB, so bytes 255, 128, 0 give 0xFF8000.
    std::uint32_t colour(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    // Indices and palette are left out, so an indexed PNG equals a video frame that shows the same
    // colours.
    friend bool operator==(const RgbImage& a, const RgbImage& b) {
        return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
    }
};

// Needs an image read from an indexed PNG, as the palette of any other is empty. Packed like
// colour(), so the two can be compared directly.
inline std::uint32_t palette_colour(const RgbImage& png, std::uint8_t index) {
    return std::uint32_t{png.palette[3u * index]} << 16 | std::uint32_t{png.palette[3u * index + 1]} << 8 |
           png.palette[3u * index + 2];
}

// An 8-bit indexed or RGB PNG; width 0 when it cannot be read.
inline RgbImage read_png(const std::string& path) {
    RgbImage image;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return image;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        std::fclose(f);
        return RgbImage{};
    }
    png_init_io(p, f);
    png_read_info(p, info);
    const int width = static_cast<int>(png_get_image_width(p, info));
    const int height = static_cast<int>(png_get_image_height(p, info));
    const int type = png_get_color_type(p, info);
    // Four bytes a pixel is room enough for both accepted kinds, which need one (indexed) or three
    // (RGB).
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    if (type == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(p, info) == 8) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(p, info, &colours, &count);
        // A PNG may carry fewer than 256 colours. Filling all 768 bytes first keeps every 8-bit
        // index inside the palette, with those past the count coming out black.
        image.palette.assign(768, 0);
        for (int i = 0; i < count; ++i) {
            image.palette[3 * static_cast<std::size_t>(i)] = colours[i].red;
            image.palette[3 * static_cast<std::size_t>(i) + 1] = colours[i].green;
            image.palette[3 * static_cast<std::size_t>(i) + 2] = colours[i].blue;
        }
        for (int y = 0; y < height; ++y) {
            png_read_row(p, row.data(), nullptr);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t i = row[static_cast<std::size_t>(x)];
                image.indices.push_back(i);
                for (int c = 0; c < 3; ++c) image.rgb.push_back(image.palette[3u * i + static_cast<unsigned>(c)]);
            }
        }
    } else if (type == PNG_COLOR_TYPE_RGB && png_get_bit_depth(p, info) == 8) {
        for (int y = 0; y < height; ++y) {
            png_read_row(p, row.data(), nullptr);
            // Only the first 3 × width bytes of the row hold pixels; the last quarter of the
            // buffer is spare.
            image.rgb.insert(image.rgb.end(), row.begin(), row.begin() + 3 * width);
        }
    } else {
        // Grey, alpha and other bit depths are refused, not converted, and look like an unreadable
        // file.
        png_destroy_read_struct(&p, &info, nullptr);
        std::fclose(f);
        return RgbImage{};
    }
    image.width = width;
    image.height = height;
    png_destroy_read_struct(&p, &info, nullptr);
    std::fclose(f);
    return image;
}

// The image with each pixel repeated twice each way.
inline RgbImage doubled(const RgbImage& image) {
    RgbImage out;
    out.width = image.width * 2;
    out.height = image.height * 2;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Halving the output position rounds down: columns 0 and 1 take source column 0,
            // columns 2 and 3 take column 1. Only rgb is filled, so the result has no palette or
            // indices.
            const std::uint8_t* p = image.at(x / 2, y / 2);
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    }
    return out;
}

struct VideoInfo {
    std::string codec, pix_fmt, frame_rate;
    int width = 0, height = 0;
    // Stays at -1 when ffprobe reports no count, which tells that apart from a count of 0.
    long frames = -1;
};

// ffprobe's view of the first video stream, frames counted by decoding.
inline VideoInfo probe_video(const std::string& path) {
    const ProgramResult r = run_program({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                         "v:0", "-show_entries",
                                         "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                                         "-of", "default=noprint_wrappers=1", path});
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        // Cut at the first equals sign, so a value may hold another one. The frame rate stays
        // text, as ffprobe gives a fraction such as 30/1.
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    VideoInfo info;
    info.codec = fields["codec_name"];
    info.pix_fmt = fields["pix_fmt"];
    info.frame_rate = fields["r_frame_rate"];
    info.width = std::atoi(fields["width"].c_str());
    info.height = std::atoi(fields["height"].c_str());
    if (!fields["nb_read_frames"].empty()) info.frames = std::atol(fields["nb_read_frames"].c_str());
    return info;
}

// The frames of a video from first on, as rgb24, through ffmpeg.
inline std::vector<RgbImage> decode_video(const std::string& path, int width, int height, long first = 0) {
    // The raw frames go beside the video and are removed once read, so the folder must be writable
    // and one path must not be decoded twice at the same time.
    const std::string raw = path + ".rgb";
    // The backslash keeps the comma inside gte(); a bare one would end the filter. Frames count
    // from 0, so first = 10 drops ten. Passthrough stops ffmpeg from repeating or dropping frames
    // to even out the rate.
    run_program({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", path, "-vf",
                 "select=gte(n\\," + std::to_string(first) + ")", "-vsync", "passthrough", "-f", "rawvideo",
                 "-pix_fmt", "rgb24", raw});
    const std::string bytes = read_whole_file(raw);
    std::remove(raw.c_str());
    // Must be the video's true size, or the bytes are cut in the wrong places, and not zero, or
    // the loop below would never move on. A 320 × 200 frame takes 192000 bytes.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    std::vector<RgbImage> frames;
    // A last piece shorter than a whole frame is dropped, and an empty file gives no frames.
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        RgbImage frame;
        frame.width = width;
        frame.height = height;
        frame.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Takes a full path, such as those run above; PATH is not searched.
inline bool have_program(const std::string& path) { return access(path.c_str(), X_OK) == 0; }
