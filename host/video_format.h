// The recording formats, by the file's ending: .mkv (the lossless master),
// .mp4 and .gif. A bare ending names no file.
#pragma once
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
        if (path.size() > e.text.size() && path.ends_with(e.text)) return e.format;
    }
    return VideoFormat::none;
}
