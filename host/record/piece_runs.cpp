#include "host/record/piece_runs.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/files/say.h"
#include "host/record/break_off.h"
#include "host/files/file_paths.h"
#include "host/record/ffmpeg_sink.h"
#include "host/record/own_group_spawn.h"
#include "platform/machine.h"

namespace {

constexpr std::uint64_t SECOND = pc::REFRESH_HZ;  // a piece is whole seconds: whole frames and samples at any rate
constexpr std::uint64_t MIN_SPLIT_REFRESHES = 20 * SECOND;
constexpr std::uint64_t MAX_PIECES = 8;
constexpr useconds_t WAIT_STEP_US = 10'000;

// What a later run leaves in its pipe. close() takes code 0 and codes from 128 up as a piece that
// can be used; 1 to 127 and negative codes count as a failed piece.
struct Report {
    std::uint64_t frames_sent;
    std::int64_t code;
};
// No padding, and far below the size up to which a pipe write is atomic, so a report arrives whole
// or not at all.
static_assert(sizeof(Report) == 16);

// Counts the cores in this process's affinity mask, not those of the machine. A failed query gives
// 1, which makes piece_refreshes keep the recording in one piece.
std::uint64_t usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::uint64_t>(std::max(1, CPU_COUNT(&set)));
}

// Rounds up and caps at MAX_PIECES; piece must not be 0. A 20 s show in 3 s pieces gives 7, the
// last one 2 s long.
std::uint64_t pieces_of(std::uint64_t expected_refreshes, std::uint64_t piece) {
    return std::min(MAX_PIECES, (expected_refreshes + piece - 1) / piece);
}

// A name as the concat demuxer's list quotes it.
std::string quoted(const std::string& name) {
    std::string out = "'";
    for (const char c : name) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // is added and a new quote is opened: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Runs a program to its end with no input and no output but its errors, in
// its own process group so that a terminal's Ctrl+C does not cut it off.
bool run_to_end(const std::vector<std::string>& args) {
    std::string error;
    const pid_t pid = spawn_in_own_group(args, {}, error);
    if (pid < 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class JoinedSink final : public FrameSink {
public:
    JoinedSink(std::unique_ptr<FrameSink> own, std::vector<PieceRun> runs, std::string ffmpeg, std::string path,
               std::string name)
        : own_(std::move(own)), runs_(std::move(runs)), ffmpeg_(std::move(ffmpeg)), path_(std::move(path)),
          name_(std::move(name)) {}
    // After close() the runs are already reaped and their pipes closed, so they are stopped here
    // only when close() was never called.
    ~JoinedSink() override {
        if (!closed_) stop_piece_runs(runs_);
    }

    std::uint32_t frame_rate() const override { return own_->frame_rate(); }
    bool write_sound(const std::int16_t* samples, std::size_t frames) override {
        return own_->write_sound(samples, frames);
    }
    bool write_frame(const IndexedImage& frame) override {
        if (!own_->write_frame(frame)) return false;
        ++sent_;
        return true;
    }

    bool close() override {
        if (closed_) return ok_;
        closed_ = true;
        const bool own_ok = own_->close();
        const int signal = break_off_signal();
        // A run broken off or failed here: the others stop where they are.
        const bool stopped = !own_ok || signal != 0;
        if (stopped) stop_runs(signal != 0 ? signal : SIGTERM);
        collect(stopped);
        // The pieces that follow on from the file without a gap.
        bool runs_ok = true;
        kept_ = sent_;
        std::vector<std::string> joined;
        for (std::size_t i = 0; i < runs_.size() && own_ok; ++i) {
            const PieceRun& run = runs_[i];
            if (kept_ != run.range.first) break;
            const Report& r = reports_[i];
            // The show ended before this piece (the recorder then sees any frames missing).
            if (r.frames_sent == 0) break;
            if (r.code < 0 || (r.code != 0 && r.code < 128)) {
                say("the piece of %s from frame %llu on could not be recorded\n", name_.c_str(),
                    static_cast<unsigned long long>(run.range.first));
                runs_ok = false;
                break;
            }
            joined.push_back(run.path);
            kept_ += r.frames_sent;
        }
        if (!joined.empty() && !join(joined)) {
            say("ffmpeg could not join the pieces of %s\n", name_.c_str());
            kept_ = sent_;
            runs_ok = false;
        }
        remove_pieces();
        // Whole, or cut short where no file was before, what was made takes the name asked for.
        if (own_ok) placed_ = runs_ok ? put_in_place(path_, name_) : place_cut_off(path_, name_);
        ok_ = own_ok && runs_ok && placed_;
        return ok_;
    }

    void discard(std::uint64_t frames) override {
        if (placed_ && non_empty_file(name_)) say_truncated(name_, frames);
    }
    std::string where() const override { return name_; }
    std::uint64_t frames_in_file(std::uint64_t) const override { return kept_; }

private:
    void stop_runs(int signal) {
        for (const PieceRun& run : runs_) kill(run.pid, signal);
    }

    // Waits for every run and reads what it said (code -1: nothing). A
    // break-off while waiting reaches the runs still recording.
    void collect(bool forwarded) {
        reports_.assign(runs_.size(), Report{0, -1});
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            int status = 0;
            // Polls instead of blocking in waitpid, so that a break-off arriving during the wait
            // is noticed within about one step and passed on.
            for (;;) {
                const pid_t ended = waitpid(runs_[i].pid, &status, WNOHANG);
                if (ended != 0 && !(ended < 0 && errno == EINTR)) break;
                if (!forwarded && break_off_signal() != 0) {
                    stop_runs(break_off_signal());
                    forwarded = true;
                }
                usleep(WAIT_STEP_US);
            }
            Report r{};
            ssize_t n = 0;
            // The run has ended and this process closed its copy of the write end after the fork,
            // so a run that reported nothing gives end of file here instead of a hang. The entry
            // then keeps its code of -1.
            do {
                n = ::read(runs_[i].report_fd, &r, sizeof r);
            } while (n < 0 && errno == EINTR);
            if (n == static_cast<ssize_t>(sizeof r)) reports_[i] = r;
            ::close(runs_[i].report_fd);
        }
    }

    // The file, then the pieces, copied stream for stream into one file
    // that then takes the file's name.
    bool join(const std::vector<std::string>& pieces) {
        const std::string list = path_ + ".pieces.txt", joined = path_ + ".joined.mkv";
        {
            // The block closes the list before ffmpeg reads it. Base names are enough, because the
            // concat demuxer resolves relative names against the folder of the list.
            std::ofstream out(list);
            out << "ffconcat version 1.0\nfile " << quoted(base_name(path_)) << "\n";
            for (const std::string& piece : pieces) out << "file " << quoted(base_name(piece)) << "\n";
            if (!out) return false;
        }
        // The result goes to a separate file since path_ is itself an input. The file: prefix
        // keeps a colon in the name from being read as a protocol.
        const bool ran = run_to_end({ffmpeg_, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "concat",
                                     "-safe", "0", "-i", std::string("file:") + list, "-map", "0", "-c", "copy",
                                     "-f", "matroska", std::string("file:") + joined});
        std::remove(list.c_str());
        // path_ is replaced only by a finished, non-empty file; on any failure here it keeps the
        // first piece.
        if (!ran || !non_empty_file(joined) || std::rename(joined.c_str(), path_.c_str()) != 0) {
            std::remove(joined.c_str());
            return false;
        }
        return true;
    }

    void remove_pieces() {
        for (const PieceRun& run : runs_) std::remove(run.path.c_str());
    }

    std::unique_ptr<FrameSink> own_;
    std::vector<PieceRun> runs_;
    std::vector<Report> reports_;
    std::string ffmpeg_, path_, name_;
    bool placed_ = false;
    std::uint64_t sent_ = 0;
    std::uint64_t kept_ = 0;
    bool closed_ = false;
    bool ok_ = false;
};

}  // namespace

// Signals every run before waiting for the first, so they wind down side by side. Clearing the
// list makes a second call harmless.
void stop_piece_runs(std::vector<PieceRun>& runs) {
    for (const PieceRun& run : runs) kill(run.pid, SIGTERM);
    for (const PieceRun& run : runs) {
        while (waitpid(run.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        ::close(run.report_fd);
        std::remove(run.path.c_str());
    }
    runs.clear();
}

std::uint64_t piece_refreshes(std::uint64_t expected_refreshes, int piece_s) {
    if (piece_s >= 0) return static_cast<std::uint64_t>(piece_s) * SECOND;
    if (expected_refreshes < MIN_SPLIT_REFRESHES) return 0;
    const std::uint64_t pieces = std::min(MAX_PIECES, usable_cores());
    if (pieces < 2) return 0;
    // Rounds up to whole seconds per piece. For 100 s on 8 cores this is 13 s: seven pieces of 13
    // s and a last one of 9 s.
    const std::uint64_t seconds = (expected_refreshes + pieces * SECOND - 1) / (pieces * SECOND);
    return seconds * SECOND;
}

PieceRole fork_piece_runs(const std::string& path, std::uint64_t expected_refreshes, std::uint64_t piece) {
    PieceRole role;
    role.path = path;
    const std::uint64_t pieces = piece == 0 ? 1 : pieces_of(expected_refreshes, piece);
    if (pieces < 2) return role;
    // Text still buffered at the fork would be copied into each child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    for (std::uint64_t k = 1; k < pieces; ++k) {
        PieceRun run;
        run.range.first = k * piece;
        // The last piece takes the rest, however long the show runs.
        if (k + 1 < pieces) {
            run.range.end = (k + 1) * piece;
            run.range.stop_at_end = true;
        }
        run.path = path + ".piece" + std::to_string(k) + ".mkv";
        int fds[2];
        // Close-on-exec keeps the report pipe out of the ffmpeg processes started later.
        if (pipe2(fds, O_CLOEXEC) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (const PieceRun& earlier : role.runs) ::close(earlier.report_fd);
            // Ends this run if the first one dies, as nobody would then join its piece.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // If descriptor 1 or 2 was closed before, open may have returned that very number, and
            // closing it would undo the redirection.
            if (null > STDERR_FILENO) ::close(null);
            PieceRole later;
            later.range = run.range;
            later.path = run.path;
            later.report_fd = fds[1];
            return later;
        }
        ::close(fds[1]);
        run.pid = pid;
        run.report_fd = fds[0];
        role.runs.push_back(run);
    }
    // The first piece ends where the first later run begins.
    if (!role.runs.empty()) role.range.end = role.runs.front().range.first;
    // A fork that failed leaves the last run started to take the rest.
    if (!role.runs.empty() && role.runs.back().range.stop_at_end) {
        // It cannot be told so now: stop it, and record the whole file alone.
        stop_piece_runs(role.runs);
        // The range was cut to the first piece above; the default covers the whole recording
        // again.
        role.range = RecordRange{};
    }
    return role;
}

// The report fits in the pipe's buffer, so the run can write it and exit before the first run
// reads it.
void report_piece(const PieceRole& role, std::uint64_t frames_sent, int recorder_code) {
    const Report r{frames_sent, recorder_code};
    if (::write(role.report_fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return;
}

std::unique_ptr<FrameSink> join_pieces(std::unique_ptr<FrameSink> own, std::vector<PieceRun> runs,
                                       const std::string& ffmpeg, const std::string& path, const std::string& name) {
    return std::make_unique<JoinedSink>(std::move(own), std::move(runs), ffmpeg, path, name);
}
