// Reading back what velkorin writes: PNG files (indexed or not) as RGB,
// videos through ffprobe and ffmpeg (decoded to raw rgb24), and the
// screenshots' palette lookups. Shared by the recording and window tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3
    std::vector<std::uint8_t> indices;  // for an indexed PNG: the palette index of each pixel
    std::vector<std::uint8_t> palette;  // 256 × 3 for an indexed PNG

    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
    std::uint32_t colour(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    friend bool operator==(const RgbImage& a, const RgbImage& b) {
        return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
    }
};

inline std::uint32_t palette_colour(const RgbImage& png, std::uint8_t index) {
    return std::uint32_t{png.palette[3u * index]} << 16 | std::uint32_t{png.palette[3u * index + 1]} << 8 |
           png.palette[3u * index + 2];
}

// An 8-bit indexed or RGB PNG; width 0 when it cannot be read.
inline RgbImage read_png(const std::string& path) {
    const PngFile png = read_png_file(path);
    RgbImage image;
    if (png.width == 0) return image;
    image.width = png.width;
    image.height = png.height;
    if (!png.indexed) {
        image.rgb = png.pixels;
        return image;
    }
    image.palette.assign(768, 0);
    for (std::size_t i = 0; i < png.palette.size(); ++i) {
        image.palette[3 * i] = png.palette[i].red;
        image.palette[3 * i + 1] = png.palette[i].green;
        image.palette[3 * i + 2] = png.palette[i].blue;
    }
    image.indices = png.pixels;
    image.rgb.reserve(3 * png.pixels.size());
    for (const std::uint8_t i : png.pixels) {
        for (unsigned c = 0; c < 3; ++c) image.rgb.push_back(image.palette[3u * i + c]);
    }
    return image;
}

// The image with each pixel repeated twice each way.
inline RgbImage doubled(const RgbImage& image) {
    RgbImage out;
    out.width = image.width * 2;
    out.height = image.height * 2;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* p = image.at(x / 2, y / 2);
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    }
    return out;
}

struct VideoInfo {
    std::string codec, pix_fmt, frame_rate;
    int width = 0, height = 0;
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

// The frames of a video from first on (count of them, or all), as rgb24, through ffmpeg.
inline std::vector<RgbImage> decode_video(const std::string& path, int width, int height, long first = 0,
                                          long count = -1) {
    const std::string raw = path + ".rgb";
    const std::string last = count < 0 ? std::string() : std::string("*lt(n\\,") + std::to_string(first + count) + ")";
    run_program({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", path, "-map", "0:v", "-vf",
                 "select=gte(n\\," + std::to_string(first) + ")" + last, "-vsync", "passthrough", "-f",
                 "rawvideo", "-pix_fmt", "rgb24", raw});
    const std::string bytes = read_whole_file(raw);
    std::remove(raw.c_str());
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    std::vector<RgbImage> frames;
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

// The video packets' times and durations, in the file's time base, one line each.
inline std::string frame_times(const std::string& path) {
    return run_program({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "packet=pts,duration", "-of", "csv=p=0", path})
        .out;
}

struct AudioInfo {
    std::string codec;
    int channels = 0, rate = 0;
    long bit_rate = 0;
};

// ffprobe's view of the first audio stream; an empty codec when there is none.
inline AudioInfo probe_audio(const std::string& path) {
    const ProgramResult r = run_program({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0",
                                         "-show_entries", "stream=codec_name,channels,sample_rate,bit_rate", "-of",
                                         "default=noprint_wrappers=1", path});
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return {fields["codec_name"], std::atoi(fields["channels"].c_str()), std::atoi(fields["sample_rate"].c_str()),
            std::atol(fields["bit_rate"].c_str())};
}

// The first audio stream decoded to signed 16-bit samples, interleaved.
inline std::vector<std::int16_t> decode_audio(const std::string& path) {
    const std::string raw = path + ".pcm";
    run_program({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", path, "-map", "0:a:0", "-f", "s16le", raw});
    const std::string bytes = read_whole_file(raw);
    std::remove(raw.c_str());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

inline bool have_program(const std::string& path) { return access(path.c_str(), X_OK) == 0; }
