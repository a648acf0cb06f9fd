// A lossless recording made in pieces at once: ffmpeg takes one frame after
// another, so one encoder cannot use the cores. The process forks into runs
// of the same show (virtual time makes them alike frame for frame and sample
// for sample); each sends only its piece, whole seconds of the recording, to
// an ffmpeg of its own. The first run writes the first piece, alone prints
// the intro's texts and the summary, and once all runs have ended joins the
// pieces onto its own with ffmpeg's concat demuxer.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/record/recorder.h"

// A later run: the refreshes it records into its piece file.
struct PieceRun {
    pid_t pid = -1;
    int report_fd = -1;
    RecordRange range;
    std::string path;
};

// What this process records after the fork.
struct PieceRole {
    RecordRange range;          // the whole recording when not in pieces
    std::string path;           // the file this process's ffmpeg writes
    int report_fd = -1;         // a later run: where it says how its piece ended
    std::vector<PieceRun> runs;  // the first run: the others, in order
    bool later() const { return report_fd >= 0; }
};

// How many refreshes each piece covers: piece_s seconds when given (0: one
// piece), else the expected length spread over the cores this process may
// use; 0 when the recording stays one piece.
std::uint64_t piece_refreshes(std::uint64_t expected_refreshes, int piece_s);

// Forks the later runs; returns each process's role. A later run's standard
// output and error lead to /dev/null: the first run speaks for all. Without
// pieces (or when a fork fails: fewer pieces) the role is the whole file.
PieceRole fork_piece_runs(const std::string& path, std::uint64_t expected_refreshes, std::uint64_t piece);

// Ends the later runs where they are and removes their pieces (the first
// run's own sink could not be opened).
void stop_piece_runs(std::vector<PieceRun>& runs);

// A later run, at its end: how many frames it sent and how its recording ended.
void report_piece(const PieceRole& role, std::uint64_t frames_sent, int recorder_code);

// The first run's sink: its own piece (path) through own; once closed, the
// later pieces joined onto it, and the whole renamed to name.
std::unique_ptr<FrameSink> join_pieces(std::unique_ptr<FrameSink> own, std::vector<PieceRun> runs,
                                       const std::string& ffmpeg, const std::string& path, const std::string& name);
