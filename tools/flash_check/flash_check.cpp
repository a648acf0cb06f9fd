// Reads the numbered PNG frames of a recording (velkorin --record-dir) and
// prints the seconds of the show that break the general-flash guideline.
//
//     flash_check DIR [--fps N] [--changes]
//
// --changes also prints, for every frame, the shares of the view that turned
// brighter and darker at it.
// Exit 0 when no second fails, 1 when some do, 2 on a bad argument or an
// unreadable frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/flash_check/flash_analysis.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> frame_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".png") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int usage() {
    std::fprintf(stderr, "usage: flash_check DIR [--fps N] [--changes]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    int fps = 70;
    bool print_changes = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--changes") {
            print_changes = true;
        } else if (arg == "--fps" && i + 1 < argc) {
            fps = std::atoi(argv[++i]);
            if (fps < 1 || fps > 1000) return usage();
        } else {
            return usage();
        }
    }
    std::error_code ec;
    if (!fs::is_directory(argv[1], ec)) {
        std::fprintf(stderr, "flash_check: %s is not a folder\n", argv[1]);
        return 2;
    }
    const std::vector<fs::path> files = frame_files(argv[1]);
    if (files.empty()) {
        std::fprintf(stderr, "flash_check: no PNG frames in %s\n", argv[1]);
        return 2;
    }
    std::vector<FlashAnalysis> analysis;
    RgbImage frame;
    for (const fs::path& file : files) {
        std::string error;
        if (!read_rgb_png(file.string(), frame, error)) {
            std::fprintf(stderr, "flash_check: %s: %s\n", file.c_str(), error.c_str());
            return 2;
        }
        if (analysis.empty()) {
            // the view: rows 16 to 183 of the 200-row screen, at the frame's scale
            const int first = 16 * frame.height / 200;
            analysis.emplace_back(fps, first, 184 * frame.height / 200 - first);
        }
        analysis.front().add_frame(frame);
    }
    const FlashAnalysis& a = analysis.front();
    if (print_changes) {
        for (std::size_t f = 0; f < a.changes().size(); ++f) {
            const FrameChange& c = a.changes()[f];
            std::printf("frame %zu (%.3f s): brighter %.3f darker %.3f\n", f, static_cast<double>(f) / fps, c.brighter,
                        c.darker);
        }
    }
    const std::vector<int> failing = a.failing_seconds();
    std::printf("%zu frames at %d fps (%.1f s); most flashes in any one second: %d\n", files.size(), fps,
                static_cast<double>(files.size()) / fps, a.most_flashes_in_a_second());
    for (int s : failing) std::printf("failing second: %d\n", s);
    std::printf("failing seconds: %zu\n", failing.size());
    return failing.empty() ? 0 : 1;
}
