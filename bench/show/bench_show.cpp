// The whole show in virtual time with no picture and no output: frames per
// second of wall time over the show, and the slowest frame step.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/resident_player.h"
#include "host/song.h"
#include "intro/core/intro.h"
#include "platform/machine.h"

int main() {
    using steady = std::chrono::steady_clock;
    pc::VirtualClock clock(70);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::boot(*machine);
    pc::attach(machine.get());
    TimingSong song(4800);
    ResidentPlayer player(*machine, song);
    player.make_resident();

    std::vector<double> frame_us;
    frame_us.reserve(20'000);
    steady::time_point last{};
    steady::time_point first{};
    machine->set_heartbeat_hook([&] {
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
    pc::attach(nullptr);
    const double total_s = std::chrono::duration<double>(last - first).count();
    std::vector<double> sorted = frame_us;
    std::sort(sorted.begin(), sorted.end());
    const double slowest = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    std::printf("whole show: %zu frames in %.3f s of wall time: %.0f frames/s; slowest frame %.1f us, 99th percentile %.1f us\n",
                frame_us.size(), total_s, static_cast<double>(frame_us.size()) / total_s, slowest, p99);
    return 0;
}
