// Recordings and screenshots that go wrong: names ffmpeg would not take as
// files, an ffmpeg that makes nothing, signals in the middle, a full disk,
// and the folder rule; nothing lies, nothing is left half-written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/host/record/media.h"
#include "tests/support/child_groups.h"

namespace {

namespace fs = std::filesystem;
const std::string VELKORIN = VELKORIN_PATH;

ProgramResult velkorin(std::vector<std::string> args, const std::string& cwd = "") {
    args.insert(args.begin(), {VELKORIN, "--order-ms", "4800"});
    return run_program(args, "", cwd);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Failing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_program("/usr/bin/ffmpeg") || !have_program("/usr/bin/ffprobe")) GTEST_SKIP() << "no ffmpeg";
        dir = make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string dir;
};

TEST_F(Failing, NamesAreFilesOrRefused) {
    // A protocol-looking name is refused before anything runs.
    const ProgramResult pipe = velkorin({"--record", "pipe:2.mkv"}, dir);
    EXPECT_EQ(pipe.exit_code, 2);
    EXPECT_TRUE(has(pipe.err, "--record") && has(pipe.err, "protocol")) << pipe.err;
    EXPECT_TRUE(pipe.out.empty());
    // A folder is refused before the show, not once it has been recorded.
    fs::create_directory(dir + "/folder.mkv");
    const ProgramResult folder = velkorin({"--record", "folder.mkv"}, dir);
    EXPECT_EQ(folder.exit_code, 2);
    EXPECT_TRUE(has(folder.err, "it is a folder")) << folder.err;
    EXPECT_TRUE(folder.out.empty());
    fs::remove(dir + "/folder.mkv");
    // Names ffmpeg would read as options, and endings in capitals, are plain files.
    for (const std::string name : {"-y.mkv", "./pipe:2.mkv", "SHOW.MKV"}) {
        const ProgramResult r = velkorin({"--start-order", "37", "--keys", "200:esc", "--record", name}, dir);
        ASSERT_EQ(r.exit_code, 0) << name << ": " << r.err;
        const VideoInfo info = probe_video(dir + "/" + name);
        EXPECT_EQ(info.codec, "ffv1") << name;
        EXPECT_TRUE(has(r.err, std::string("recorded ") + std::to_string(info.frames) + " frames")) << r.err;
    }
}

TEST_F(Failing, AnFfmpegThatMakesNoFileFailsTheRecording) {
    fs::create_directory(dir + "/bin");
    std::ofstream(dir + "/bin/ffmpeg") << "#!/bin/sh\ncat >/dev/null\nexit 0\n";
    fs::permissions(dir + "/bin/ffmpeg", fs::perms::owner_all);
    const ProgramResult r = run_program({"/usr/bin/env", std::string("PATH=") + dir + "/bin:/usr/bin:/bin", VELKORIN, "--order-ms",
                                         "4800", "--start-order", "37", "--keys", "200:esc", "--record",
                                         dir + "/x.mkv"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "made no file")) << r.err;
    EXPECT_FALSE(has(r.err, "recorded ")) << r.err;
}

TEST_F(Failing, APieceThatFailsLeavesTheFileOfThePiecesBefore) {
    // An ffmpeg that takes nothing for the third piece.
    fs::create_directory(dir + "/bin");
    std::ofstream(dir + "/bin/ffmpeg") << "#!/bin/sh\nfor a; do last=$a; done\ncase $last in *.piece2.mkv) exit 1;; esac\n"
                                          "exec /usr/bin/ffmpeg \"$@\"\n";
    fs::permissions(dir + "/bin/ffmpeg", fs::perms::owner_all);
    const ProgramResult r = run_program({"/usr/bin/env", std::string("PATH=") + dir + "/bin:/usr/bin:/bin", VELKORIN,
                                         "--order-ms", "4800", "--keys", "3000:esc", "--record-piece", "1",
                                         "--record", dir + "/x.mkv"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "from frame 140 on could not be recorded")) << r.err;
    EXPECT_TRUE(has(r.err, "failed after 140 frames") && has(r.err, "holds at most the first 140 frames")) << r.err;
    EXPECT_FALSE(has(r.err, "recorded ")) << r.err;
    EXPECT_EQ(probe_video(dir + "/x.mkv").frames, 140);
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_TRUE(entry.path().filename() == "x.mkv" || entry.path().filename() == "bin") << entry.path();
    }
}

struct BreakOff {
    const char* name;
    int signal;
    bool to_group;  // as a terminal sends it: to velkorin's whole process group
    const char* ending;
    friend std::ostream& operator<<(std::ostream& out, const BreakOff& b) { return out << b.name; }
};

class BrokenOff : public Failing, public ::testing::WithParamInterface<BreakOff> {};

TEST_P(BrokenOff, LeavesAPlayableFileOfTheFramesSaid) {
    const BreakOff b = GetParam();
    const std::string file = dir + "/x" + b.ending, err = dir + "/err";
    const pid_t pid = child_groups::fork_child([&] {
        freopen(err.c_str(), "w", stderr);
        freopen("/dev/null", "w", stdout);
        execl(VELKORIN.c_str(), VELKORIN.c_str(), "--order-ms", "4800", "--record", file.c_str(),
              static_cast<char*>(nullptr));
    });
    ASSERT_GE(pid, 0);
    // Once ffmpeg has written part of the show, break it off. It writes in a
    // folder of its own beside the file until the file is made.
    const auto size = [this, &b] {
        std::uintmax_t bytes = 0;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (it->path().extension() == b.ending) bytes += fs::file_size(it->path(), error);
        }
        return bytes;
    };
    for (int i = 0; i < 6000 && size() < 200'000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(b.to_group ? -pid : pid, b.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    child_groups::forget(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + b.signal);
    const std::string said = read_whole_file(err);
    const std::string mark = "recording broken off after ";
    ASSERT_TRUE(has(said, mark) && has(said, file + " is complete up to there")) << said;
    const long frames = std::atol(said.c_str() + said.find(mark) + mark.size());
    EXPECT_GT(frames, 0);
    EXPECT_EQ(probe_video(file).frames, frames);
}

INSTANTIATE_TEST_SUITE_P(Signals, BrokenOff,
                         ::testing::Values(BreakOff{"TermToTheGroupMp4", SIGTERM, true, ".mp4"},
                                           BreakOff{"IntMkv", SIGINT, false, ".mkv"},
                                           BreakOff{"TermToTheGroupMkv", SIGTERM, true, ".mkv"},
                                           BreakOff{"HupMp4", SIGHUP, false, ".mp4"},
                                           BreakOff{"QuitMkv", SIGQUIT, false, ".mkv"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A 5 MB disk of its own (root only, as mounting needs it).
class FullDisk : public Failing {
protected:
    void SetUp() override {
        Failing::SetUp();
        if (dir.empty()) return;
        disk = dir + "/disk";
        fs::create_directory(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=5m") != 0) {
            disk.clear();
            GTEST_SKIP() << "cannot mount a tmpfs here";
        }
    }
    void TearDown() override {
        if (!disk.empty()) umount(disk.c_str());
        Failing::TearDown();
    }
    // No file is left empty or under its temporary name.
    static ::testing::AssertionResult all_whole(const std::string& folder, std::size_t& files) {
        files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().string();
            if (entry.file_size() == 0 || (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0))
                return ::testing::AssertionFailure() << name << " is half-written";
            ++files;
        }
        return ::testing::AssertionSuccess();
    }
    std::string disk;
};

TEST_F(FullDisk, RecordingsFailSayingWhatIsLeft) {
    std::size_t files = 0;
    const ProgramResult pngs = velkorin({"--record-dir", disk + "/frames"});
    EXPECT_EQ(pngs.exit_code, 1);
    EXPECT_TRUE(has(pngs.err, "holds the first")) << pngs.err;
    EXPECT_TRUE(all_whole(disk, files));
    EXPECT_GT(files, 0u);
    for (std::size_t k = 0; k < files; k += files / 4 + 1) {
        char name[48];
        std::snprintf(name, sizeof name, "/frames/%06zu.png", k);
        EXPECT_EQ(read_png(disk + name).width, 640) << name;
    }
    fs::remove_all(disk + "/frames");

    // An .mp4 cut off is no video at all: it is removed.
    const ProgramResult mp4 = velkorin({"--record", disk + "/x.mp4"});
    EXPECT_EQ(mp4.exit_code, 1);
    EXPECT_TRUE(has(mp4.err, "removed")) << mp4.err;
    EXPECT_FALSE(fs::exists(disk + "/x.mp4"));
    EXPECT_FALSE(has(mp4.err, "recorded ")) << mp4.err;
}

// Recordings with sound (the module, not the timing song) that meet a full
// disk: each ends, says so, leaves no folder of its own, and a good file
// made before under the same name stays as it was.
TEST_F(FullDisk, AWriteErrorEndsTheRecordingAndKeepsTheFileBefore) {
    struct Case {
        const char* file;
        std::vector<std::string> args;
        bool one_piece;  // its ffmpeg fails, and it says the file stays (in pieces, whichever fails first)
    };
    const Case cases[] = {
        {"keep.mkv", {"--record-piece", "0"}, true},
        {"keep.mkv", {"--record-piece", "2"}, false},
        {"keep.mkv", {"--record-piece", "0", "--mute"}, true},
        {"keep.mkv", {"--record-piece", "2", "--mute"}, false},
        {"keep.mp4", {}, true},
    };
    for (const Case& c : cases) {
        const std::string file = disk + "/" + c.file;
        std::ofstream(file) << "a good recording";
        std::vector<std::string> args = {VELKORIN, "--start-order", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--record", file});
        const ProgramResult r = run_program(args, "", "", std::chrono::seconds(240));
        std::string name = c.file;
        for (const std::string& a : c.args) name += " " + a;
        EXPECT_EQ(r.exit_code, 1) << name << ": " << r.err;
        EXPECT_TRUE(has(r.err, "recording to " + file + " failed after")) << name << ": " << r.err;
        EXPECT_FALSE(has(r.err, "recorded ")) << name << ": " << r.err;
        EXPECT_EQ(read_whole_file(file), "a good recording") << name;
        if (c.one_piece) {
            EXPECT_TRUE(has(r.err, "ffmpeg stopped taking frames for " + file + ": it reported the error above")) << r.err;
            EXPECT_TRUE(has(r.err, file + " stays as it was")) << name << ": " << r.err;
        }
        for (const auto& entry : fs::directory_iterator(disk))
            EXPECT_EQ(entry.path().filename(), c.file) << name;
        fs::remove(file);
    }
}

// After a signal, an ffmpeg that takes nothing more is stopped: the run
// ends, and its folder goes with it.
TEST_F(Failing, ASignalEndsARecordingWhoseFfmpegIsStuck) {
    fs::create_directory(dir + "/bin");
    std::ofstream(dir + "/bin/ffmpeg") << "#!/bin/sh\nexec sleep 600\n";
    fs::permissions(dir + "/bin/ffmpeg", fs::perms::owner_all);
    const std::string file = dir + "/x.mkv", err = dir + "/err";
    const pid_t pid = child_groups::fork_child([&] {
        freopen(err.c_str(), "w", stderr);
        freopen("/dev/null", "w", stdout);
        setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
        execl(VELKORIN.c_str(), VELKORIN.c_str(), "--start-order", "30", "--record-piece", "0", "--record", file.c_str(),
              static_cast<char*>(nullptr));
    });
    ASSERT_GE(pid, 0);
    // Once the recorder takes TERM as a break-off (its frames soon fill what
    // the pipe and the slots hold).
    const auto caught = [pid] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        }
        return false;
    };
    const auto started = [pid] {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == fs::path(VELKORIN);
    };
    for (int i = 0; i < 6000 && !(started() && caught()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 12000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    child_groups::end(pid);
    ASSERT_TRUE(WIFEXITED(status)) << read_whole_file(err);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(has(read_whole_file(err), "for 15 s after the signal, so it was stopped")) << read_whole_file(err);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "bin" || name == "err") << name;
    }
}

// A recording killed outright leaves its folder; the next one to the same
// file removes it and says so, and leaves a live run's folder alone.
TEST_F(Failing, ANextRecordingRemovesTheFolderOfOneKilled) {
    const std::string file = dir + "/x.mkv";
    const std::string left = dir + "/.x.mkv.AbC123", live = dir + "/.x.mkv.LiVe99", other = dir + "/.y.mkv.AbC123";
    for (const std::string& folder : {left, live, other}) {
        fs::create_directory(folder);
        std::ofstream(folder + "/x.mkv") << "part of a recording";
    }
    const int held = open(live.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const ProgramResult r = velkorin({"--start-order", "37", "--keys", "200:esc", "--record", file});
    close(held);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "removed " + left + ", left by an earlier recording to " + file)) << r.err;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(live + "/x.mkv"));
    EXPECT_TRUE(fs::exists(other + "/x.mkv"));
    EXPECT_GT(probe_video(file).frames, 0);
}

TEST_F(FullDisk, AScreenshotThatCannotBeWrittenFailsTheRun) {
    {
        // Fill the disk.
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        for (int i = 0; i < 200 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const ProgramResult r = velkorin({"--virtual-time", "--display", "none", "--start-order", "37", "--keys",
                                      "2000:esc", "--screenshot", "100,1500", "--screenshot-dir", disk});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.err, "cannot write the screenshot at 100 ms")) << r.err;
    EXPECT_FALSE(has(r.err, "Write Error")) << r.err;
    std::size_t files = 0;
    EXPECT_TRUE(all_whole(disk, files));
}

TEST_F(Failing, OutputFoldersAndShotsFollowOneRule) {
    // The last folder of the path is made when its parent exists.
    const ProgramResult made = velkorin({"--virtual-time", "--display", "none", "--start-order", "37", "--keys",
                                         "500:esc", "--screenshot", "100,60000", "--screenshot-dir", dir + "/shots"});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir + "/shots/frame-100.png"));
    // A shot after the program's end is named as not taken.
    EXPECT_TRUE(has(made.err, "no screenshot at 60000 ms")) << made.err;

    const std::vector<std::vector<std::string>> refused = {
        {"--screenshot", "100", "--screenshot-dir", dir + "/no/shots"},
        {"--record-dir", dir + "/no/frames"},
    };
    for (const auto& args : refused) {
        const ProgramResult r = velkorin(args);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_TRUE(has(r.err, "parent folder does not exist")) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir + "/no"));
    // A shots' folder that cannot be made and one that takes no file fail alike.
    for (const std::string folder : {"/proc/shots", "/proc"}) {
        const ProgramResult r = velkorin({"--virtual-time", "--display", "none", "--start-order", "37", "--keys",
                                          "500:esc", "--screenshot", "100", "--screenshot-dir", folder});
        EXPECT_EQ(r.exit_code, 1) << folder << ": " << r.err;
    }

    // --fps cannot change a recording's rate, so it is refused, not ignored.
    const ProgramResult fps = velkorin({"--fps", "35", "--record", dir + "/x.mkv"});
    EXPECT_EQ(fps.exit_code, 2);
    EXPECT_TRUE(has(fps.err, "--fps")) << fps.err;
}

}  // namespace

namespace {

// Two runs recording to one file at once, each in pieces: each makes its
// pieces under names of its own and the file by rename, so both succeed and
// the file is one run's whole recording, with nothing else left beside it.
TEST_F(Failing, TwoRecordingsToOneFileDoNotMix) {
    const std::string file = dir + "/same.mkv";
    std::vector<pid_t> runs;
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setpgid(0, 0);
            freopen((dir + "/err" + std::to_string(i)).c_str(), "w", stderr);
            freopen("/dev/null", "w", stdout);
            execl(VELKORIN.c_str(), VELKORIN.c_str(), "--order-ms", "4800", "--keys", "3000:esc", "--record-piece",
                  "1", "--record", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        runs.push_back(pid);
    }
    for (const pid_t pid : runs) {
        int status = 0;
        waitpid(pid, &status, 0);
        kill(-pid, SIGKILL);  // anything of its group still there
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const long frames = probe_video(file).frames;
    for (int i = 0; i < 2; ++i) {
        const std::string said = read_whole_file(dir + "/err" + std::to_string(i));
        EXPECT_TRUE(has(said, "recorded " + std::to_string(frames) + " frames")) << said;
        EXPECT_FALSE(has(said, "truncated") || has(said, "Impossible")) << said;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "same.mkv" || name.starts_with("err")) << name;
    }
}

// A report no key can answer ends the recording as terminate would, not a
// file that grows for ever.
TEST_F(Failing, ACrashReportWhileRecordingEndsTheRecording) {
    const ProgramResult r = velkorin({"--fault", "0@100", "--record", dir + "/x.mkv"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "no key can answer the crash report")) << r.err;
    // The report, answered within a second, then the end-screen hold.
    EXPECT_LT(probe_video(dir + "/x.mkv").frames, 70 * 10);
}

}  // namespace

// A --record-dir that holds an earlier recording is refused, naming it; a
// folder that cannot be made says the system's reason.
TEST(RecordDir, HoldingFramesOrNotMakeableIsRefusedNamingWhy) {
    const std::string dir = make_temp_dir();
    std::ofstream(dir + "/000007.png") << "x";
    const ProgramResult r = run_program({VELKORIN, "--order-ms", "4800", "--record-dir", dir});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "velkorin: --record-dir " + dir +
                         " already holds a recording (000007.png): remove its frames, or name another folder\n");
    EXPECT_EQ(read_whole_file(dir + "/000007.png"), "x");
    const ProgramResult proc = run_program({VELKORIN, "--order-ms", "4800", "--record-dir", "/proc/x"});
    EXPECT_EQ(proc.exit_code, 1);
    EXPECT_EQ(proc.err, "velkorin: cannot make the folder /proc/x: No such file or directory\n");
    fs::remove_all(dir);
}
