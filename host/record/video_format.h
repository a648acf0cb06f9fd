// The recording formats, by the file's ending in any case: .mkv (the
// lossless master), .mp4 and .gif. A bare ending names no file.
#pragma once
#include <algorithm>
#include <array>
#include <string_view>

enum class VideoFormat { none, mkv, mp4, gif };

inline VideoFormat video_format(std::string_view path) {
    struct Ending {
        std::string_view text;
        VideoFormat format;
    };
    constexpr std::array<Ending, 3> endings{{{".mkv", VideoFormat::mkv}, {".mp4", VideoFormat::mp4}, {".gif", VideoFormat::gif}}};
    for (const Ending& e : endings) {
        if (path.size() <= e.text.size()) continue;
        const std::string_view tail = path.substr(path.size() - e.text.size());
        const bool same = std::equal(tail.begin(), tail.end(), e.text.begin(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        });
        if (same) return e.format;
    }
    return VideoFormat::none;
}
