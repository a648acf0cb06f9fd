// The ffmpeg sink: .mkv, .mp4 and .gif.
#pragma once
#include <memory>
#include <string>

#include "host/record/frame_sink.h"

// Why a --record name cannot be taken as a file (empty when it can): ffmpeg
// would read "proto:…" as a protocol.
std::string record_path_problem(const std::string& path);

// ffmpeg started as a child (argument list, no shell, its own process
// group), reading raw frames on one pipe and the sound on another; the
// file's ending picks the encoding. Null, with error set, when ffmpeg cannot
// be started.
std::unique_ptr<FrameSink> open_ffmpeg_sink(const std::string& ffmpeg, const std::string& path,
                                             const SoundFormat& sound, std::string& error);
