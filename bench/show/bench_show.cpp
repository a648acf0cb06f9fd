// The whole show in virtual time with no picture and no output, on one
// thread: frames per second of wall time over the show, the slowest frame
// step and the heap allocations from the first frame step on, on the
// timing-only song and on the project's module; and what mixing the module
// costs, against the real time it plays for. Beside the show, measured in the
// same run: the plain reference light-map walk on fixed triangles, a
// yardstick of what this shared machine gives at the moment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/player/module_song.h"
#include "host/player/resident_player.h"
#include "host/player/song.h"
#include "intro/raster/light_map.h"
#include "intro/show/show.h"
#include "platform/machine.h"
#include "tests/raster/reference_fill.h"
#include "tests/support/counted_new.h"

namespace {

using counted_new::allocations;
using counted_new::counting;
using steady = std::chrono::steady_clock;

// Pixels a second of the plain reference light-map walk over 2,048 fixed
// triangles of sides up to 24 pixels (the size of the show's faces), best of
// five rounds.
double reference_light_map_px_per_s() {
    build_light_map();
    std::mt19937 random(9);
    const auto in = [&](int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); };
    std::vector<TriangleBlock> triangles(2'048);
    for (TriangleBlock& t : triangles) {
        const int x = in(24, 295), y = in(40, 159);
        for (auto& c : t.corners) {
            c.screen_x = x + in(-12, 12);
            c.screen_y = y + in(-12, 12);
            c.u = static_cast<std::uint16_t>((128 + c.screen_x - x) * 256);
            c.v = static_cast<std::uint16_t>((112 + c.screen_y - y) * 256);
        }
        t.colour_byte = 0x80;
    }
    static FrameBuffer out;
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        const steady::time_point t0 = steady::now();
        std::int64_t pixels = 0;
        for (int pass = 0; pass < 20; ++pass) {
            for (const TriangleBlock& t : triangles) {
                TriangleBlock copy = t;
                pixels += reference::fill(copy, reference::Rule::light_map, out);
            }
        }
        best = std::max(best, static_cast<double>(pixels) / std::chrono::duration<double>(steady::now() - t0).count());
    }
    return best;
}

double seconds_since(steady::time_point t) { return std::chrono::duration<double>(steady::now() - t).count(); }

void run_show(const char* label, SongSource& song) {
    pc::VirtualClock clock(70);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::boot(*machine);
    pc::attach(machine.get());
    ResidentPlayer player(*machine, song);
    player.make_resident();

    std::vector<double> frame_us;
    frame_us.reserve(20'000);
    steady::time_point last{};
    steady::time_point first{};
    allocations = 0;
    machine->set_heartbeat_hook([&] {
        counting = true;  // the first frame step has run
        const steady::time_point now = steady::now();
        if (last != steady::time_point{}) {
            frame_us.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        } else {
            first = now;
        }
        last = now;
    });
    try {
        intro_main();
    } catch (const pc::ProgramExit&) {
    }
    counting = false;
    pc::attach(nullptr);
    const double total_s = std::chrono::duration<double>(last - first).count();
    std::sort(frame_us.begin(), frame_us.end());
    const double slowest = frame_us.empty() ? 0 : frame_us.back();
    const double p99 = frame_us.empty() ? 0 : frame_us[frame_us.size() * 99 / 100];
    std::printf("whole show, %s: %zu frames in %.3f s of wall time: %.0f frames/s; slowest frame %.1f us, "
                "99th percentile %.1f us; %zu heap allocations from the first frame step on\n",
                label, frame_us.size(), total_s, static_cast<double>(frame_us.size()) / total_s, slowest, p99, allocations);
}

// Paced rendering as a recording does it: one poll every 16 ms of song time.
void mixing_cost(const std::string& path, const ModuleSettings& settings, const char* label) {
    std::string error;
    auto song = ModuleSong::load(path, settings, error);
    if (!song) return;
    constexpr std::uint64_t SECONDS = 184, POLL_NS = 16'000'000;
    const steady::time_point t0 = steady::now();
    song->start(0);
    for (std::uint64_t now = 0; now <= SECONDS * 1'000'000'000; now += POLL_NS) song->heard(now);
    const double wall = seconds_since(t0);
    std::printf("mixing, %s: %llu s of music in %.3f s of wall time: %.1f ms a second of music, %.0f x real time\n",
                label, static_cast<unsigned long long>(SECONDS), wall, wall * 1000 / SECONDS, SECONDS / wall);
}

}  // namespace

int main(int argc, char** argv) {
    std::string module = ORROW_BENCH_MODULE;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--", 0) != 0) module = argv[i];
    }
    std::printf("same run, the plain reference light-map walk: %.0f M px/s (before the show)\n",
                reference_light_map_px_per_s() / 1e6);
    TimingSong timing(SHOW_ORDER_MS);
    run_show("timing-only song", timing);
    std::printf("same run, the plain reference light-map walk: %.0f M px/s (after the show)\n",
                reference_light_map_px_per_s() / 1e6);

    std::string error;
    auto song = ModuleSong::load(module, ModuleSettings{}, error);
    if (!song) {
        std::printf("no module to play (%s: %s): the module figures are skipped\n", module.c_str(), error.c_str());
        return 0;
    }
    run_show(("module " + module).c_str(), *song);
    mixing_cost(module, ModuleSettings{48'000, false, 100}, "48 kHz stereo");
    mixing_cost(module, ModuleSettings{22'050, true, 100}, "22,050 Hz mono");
    return 0;
}
