// Recording the whole show with sound, in each form, as a multiple of real
// time (the length of the video written over the wall time it took), on all
// cores and on two (taskset -c 0,1); the .mkv also in one piece, as the
// reference for its parallel pieces. Names of forms on the command line
// choose some (bench_record mkv gif); --from=N records from order N on (the
// orders before it run unseen, as --start-order runs them), a shorter run;
// --velkorin=PATH times another build.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mod_builder.h"
#include "tests/support/run_program.h"

namespace {

// The length of the video from velkorin's summary: "recorded N frames (… at F fps)".
double video_seconds(const std::string& said) {
    const std::size_t at = said.find("recorded ");
    const std::size_t fps = said.find(" at ", at);
    if (at == std::string::npos || fps == std::string::npos) return 0;
    return std::atof(said.c_str() + at + 9) / std::atof(said.c_str() + fps + 4);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> forms;
    std::string velkorin = VELKORIN_PATH;
    std::string from = "0";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--velkorin=", 0) == 0) velkorin = arg.substr(11);
        if (arg.rfind("--from=", 0) == 0) from = arg.substr(7);
        if (arg.rfind("--", 0) != 0) forms.push_back(arg);
    }
    if (forms.empty()) forms = {"mkv", "mp4", "gif"};
    const std::string dir = make_temp_dir();
    // A song as long as the show: forty orders of 4.8 s, stereo at 48 kHz.
    ModBuilder song;
    const int a = song.add_pattern(), b = song.add_pattern();
    for (int row = 4; row < ModBuilder::ROWS; row += 8) song.cell(b, row, 1) = {170, 1, 0, 0};
    for (int i = 0; i < 40; ++i) song.orders.push_back(static_cast<std::uint8_t>(i % 2 ? b : a));
    song.write(dir + "/song.mod");

    const bool taskset = access("/usr/bin/taskset", X_OK) == 0;
    for (const std::string& form : forms) {
        // The master in parallel pieces, beside it in one piece as the reference.
        for (const bool one_piece : {false, true}) {
            if (one_piece && form != "mkv") continue;
            for (const bool two_cores : {false, true}) {
                if (two_cores && !taskset) continue;
                std::vector<std::string> args;
                if (two_cores) args = {"/usr/bin/taskset", "-c", "0,1"};
                args.insert(args.end(), {velkorin, "--module", dir + "/song.mod", "--record", dir + "/show." + form});
                if (one_piece) args.insert(args.end(), {"--record-piece", "0"});
                if (from != "0") args.insert(args.end(), {"--start-order", from});
                const auto t0 = std::chrono::steady_clock::now();
                const ProgramResult r = run_program(args, "", dir);
                const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const double video = video_seconds(r.err);
                if (r.exit_code != 0 || video == 0) {
                    std::printf("record .%s: failed (%d): %s\n", form.c_str(), r.exit_code, r.err.c_str());
                    continue;
                }
                std::printf("record .%s from order %s, %-9s%s: %.1f s of show in %.1f s of wall time: %.1f x real time\n",
                            form.c_str(), from.c_str(), two_cores ? "two cores" : "all cores",
                            one_piece ? ", one piece" : "", video, wall, video / wall);
                std::fflush(stdout);
                std::filesystem::remove(dir + "/show." + form);
            }
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
