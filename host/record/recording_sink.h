// Opening a recording's sink: numbered PNG frames in a folder, or a video
// through ffmpeg, made in pieces at once for an .mkv. A video is made under
// names of its own in a folder beside the file and renamed to the file once
// made, so two runs recording to one file at once do not mix: the last to
// finish leaves its file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/record/frame_sink.h"
#include "host/record/piece_runs.h"

struct RecordingRequest {
    std::string file;  // --record
    std::string dir;   // --record-dir
    int piece_s = -1;  // --record-piece
    std::uint64_t expected_refreshes = 0;  // the file's length, the end screen's hold included
};

// The sink for this process's part of the recording, with role saying which
// part that is; null with the message printed.
std::unique_ptr<FrameSink> open_recording_sink(const RecordingRequest& request, const SoundFormat& sound,
                                               PieceRole& role);
