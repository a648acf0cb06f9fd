// The ffmpeg sink: .mkv, .mp4 and .gif.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/record/frame_sink.h"

// Why a --record name cannot be taken as a file (empty when it can): ffmpeg
// would read "proto:…" as a protocol, or a folder is there.
std::string record_path_problem(const std::string& path);

// Where ffmpeg writes (path) and the file the user asked for (name), which
// messages name; placed: the file is renamed to name once complete.
struct FfmpegTarget {
    std::string path;
    std::string name;
    bool place = false;
};

// The file made under a name of its own (path) takes the name asked for;
// false with the reason said.
bool put_in_place(const std::string& path, const std::string& name);
// A recording cut off takes the name too, unless something is there
// already: a file made before stays whole, and the cut-off one is removed.
// True when placed.
bool place_cut_off(const std::string& path, const std::string& name);

// "NAME is truncated: …", for a broken-off file that was kept.
void say_truncated(const std::string& name, std::uint64_t frames);

// ffmpeg started as a child (argument list, no shell, its own process
// group), reading raw frames on one pipe and the sound on another; the
// file's ending picks the encoding. Null, with error set, when ffmpeg cannot
// be started.
std::unique_ptr<FrameSink> open_ffmpeg_sink(const std::string& ffmpeg, const FfmpegTarget& target,
                                             const SoundFormat& sound, std::string& error);
