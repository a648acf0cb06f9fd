// Seeks on the project's module in virtual time, as a window's key makes
// them: from the seek asked for to the first frame of the new show time
// drawn, in wall time, over 50 random targets across the whole show, forward
// and back; the heap allocations of the frames played between the seeks;
// and, measured in the same run, a plain unseen run of the whole show, the
// yardstick of what this shared machine gives at the moment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "host/player/module_song.h"
#include "host/player/resident_player.h"
#include "host/watch/watch.h"
#include "intro/show/show.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/support/counted_new.h"

namespace {

using steady = std::chrono::steady_clock;
constexpr int SEEKS = 50;
constexpr int ROUNDS = 2;  // the first on a show seen nowhere yet, the second with its snapshots
constexpr std::uint64_t PLAY_BETWEEN_NS = 300 * pc::NS_PER_MS;  // show time played after each seek

double ms_since(steady::time_point t) { return std::chrono::duration<double, std::milli>(steady::now() - t).count(); }

struct Run {
    std::unique_ptr<ModuleSong> song;
    ShowClock clock{true, 70};
    std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>(clock);
    std::unique_ptr<ResidentPlayer> player;

    Run() {
        std::string error;
        song = ModuleSong::load(ORROW_BENCH_MODULE, {}, error);
        if (!song) std::fprintf(stderr, "bench_seek: %s: %s\n", ORROW_BENCH_MODULE, error.c_str());
        pc::boot(*machine);
        pc::attach(machine.get());
        if (song) {
            player = std::make_unique<ResidentPlayer>(*machine, *song);
            player->make_resident();
        }
    }
    ~Run() { pc::attach(nullptr); }
};

double whole_show_unseen_ms() {
    Run run;
    if (!run.song) return 0;
    const steady::time_point t0 = steady::now();
    run.machine->run_program(intro_main);
    return ms_since(t0);
}

void seeks() {
    Run run;
    if (!run.song) return;
    pc::Machine& m = *run.machine;
    Watch watch({m, run.clock, *run.player, *run.song, run.song.get(), true});
    watch.set_frontend(nullptr, true, [] { return false; });
    std::mt19937 random(27);
    // Short of the last second: the 300 ms played after a seek do not reach the show's end.
    std::uniform_int_distribution<std::uint64_t> anywhere(0, watch.plan().duration_ms - 1000);
    std::vector<double> ms;
    std::vector<bool> back;
    steady::time_point asked{};
    bool awaiting = false;
    std::uint64_t frames_between = 0;
    const auto seek = [&] {
        const std::uint64_t to = anywhere(random);
        back.push_back(to < watch.show_ms());
        counted_new::counting = false;
        asked = steady::now();
        awaiting = true;
        watch.seek(to);
    };
    watch.set_arrival_hook([&] {});
    m.set_heartbeat_hook([&] {
        watch.heartbeat();
        if (watch.unseen()) return;
        if (awaiting) {
            // The first frame of the new show time is drawn by now.
            awaiting = false;
            ms.push_back(ms_since(asked));
            if (static_cast<int>(ms.size()) == SEEKS * ROUNDS) {
                m.keyboard.receive(pc::SCAN_ESCAPE);
                return;
            }
            counted_new::counting = true;
            m.schedule(m.now_ns() + PLAY_BETWEEN_NS, seek);
            return;
        }
        ++frames_between;
    });
    m.schedule(10 * pc::NS_PER_SECOND, seek);
    watch.run(intro_main, [] {});
    counted_new::counting = false;
    if (static_cast<int>(ms.size()) < SEEKS * ROUNDS) return;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto first = ms.begin() + round * SEEKS;
        std::vector<double> sorted(first, first + SEEKS);
        std::sort(sorted.begin(), sorted.end());
        int backwards = 0;
        for (int i = 0; i < SEEKS; ++i) backwards += back[static_cast<std::size_t>(round * SEEKS + i)] ? 1 : 0;
        std::printf("seeks, %s: %d (%d back), from the seek to its first frame: median %.1f ms, worst %.1f ms, "
                    "best %.1f ms (goal at most 100)\n",
                    round == 0 ? "round 1, the show seen nowhere yet" : "round 2, with the snapshots of round 1", SEEKS,
                    backwards, sorted[SEEKS / 2], sorted.back(), sorted.front());
    }
    std::printf("runs of the program again from its start: %u\n", watch.restarts());
    std::printf("between the seeks: %llu frames played, %zu heap allocations\n",
                static_cast<unsigned long long>(frames_between), counted_new::allocations);
    std::printf("snapshots: %zu, %.1f MB\n", watch.snapshots(), static_cast<double>(watch.snapshot_bytes()) / (1 << 20));
}

}  // namespace

int main() {
    const double reference = whole_show_unseen_ms();
    std::printf("reference: the whole show unseen in virtual time: %.1f ms\n", reference);
    seeks();
    return 0;
}
