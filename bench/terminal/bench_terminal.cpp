// What the terminal front-end costs: the whole show in virtual time on the
// timing-only song, each frame encoded as the terminal's cells, in 24-bit
// and in 256 colours, for a 160 x 50 pane and a classic 80 x 24 terminal;
// microseconds per frame and bytes per frame (only the changed cells), and
// the bytes a second at 30 frames a second. Beside them, measured on the
// same frames in the same run: the window's scan-out to 32-bit pixels, a
// yardstick of what this shared machine gives at the moment.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/terminal/cell_encoder.h"
#include "host/player/resident_player.h"
#include "host/screen/scanout.h"
#include "host/player/song.h"
#include "intro/show/show.h"
#include "platform/machine.h"

namespace {

using steady = std::chrono::steady_clock;

struct Form {
    const char* label;
    ColourForm colours;
    int columns, rows;
};
constexpr Form FORMS[] = {
    {"24-bit, 160 x 50", ColourForm::true_colour, 160, 50},
    {"256 colours, 160 x 50", ColourForm::palette_256, 160, 50},
    {"24-bit, 80 x 24", ColourForm::true_colour, 80, 24},
};
constexpr std::size_t FORM_COUNT = sizeof FORMS / sizeof FORMS[0];
// Every seventh frame of the 70 a second: about the 10 a second a slow link gets.
constexpr std::uint64_t EVERY = 7;

struct Tally {
    double seconds = 0;
    std::uint64_t bytes = 0, frames = 0;
};

}  // namespace

int main() {
    pc::VirtualClock clock(70);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::boot(*machine);
    pc::attach(machine.get());
    TimingSong song(SHOW_ORDER_MS);
    ResidentPlayer player(*machine, song);
    player.make_resident();

    CellEncoder encoders[FORM_COUNT] = {CellEncoder(FORMS[0].colours), CellEncoder(FORMS[1].colours),
                                        CellEncoder(FORMS[2].colours)};
    Tally tallies[FORM_COUNT];
    std::string out;
    for (std::size_t i = 0; i < FORM_COUNT; ++i) encoders[i].set_size(FORMS[i].columns, FORMS[i].rows);
    out.reserve(encoders[0].most_bytes());
    Tally reference;
    static IndexedImage image;
    static std::uint32_t xrgb[SCREEN_WIDTH_MAX * SCREEN_HEIGHT_MAX];
    std::uint64_t beat = 0;
    machine->set_heartbeat_hook([&] {
        if (beat++ % EVERY != 0) return;
        const std::uint64_t refresh = refresh_at(machine->now_ns());
        for (std::size_t i = 0; i < FORM_COUNT; ++i) {
            out.clear();
            const steady::time_point t0 = steady::now();
            encoders[i].encode(*machine, refresh, out);
            tallies[i].seconds += std::chrono::duration<double>(steady::now() - t0).count();
            tallies[i].bytes += out.size();
            ++tallies[i].frames;
        }
        const steady::time_point t0 = steady::now();
        scan_out(*machine, refresh, image);
        expand_to_xrgb(image, xrgb);
        reference.seconds += std::chrono::duration<double>(steady::now() - t0).count();
        ++reference.frames;
    });
    try {
        intro_main();
    } catch (const pc::ProgramExit&) {
    }
    pc::attach(nullptr);
    for (std::size_t i = 0; i < FORM_COUNT; ++i) {
        const Tally& t = tallies[i];
        const double frames = static_cast<double>(t.frames);
        std::printf("terminal cells, %s: %llu frames, %.1f us a frame, %.0f bytes a frame, %.0f kB/s at 30 frames/s\n",
                    FORMS[i].label, static_cast<unsigned long long>(t.frames), t.seconds * 1e6 / frames,
                    static_cast<double>(t.bytes) / frames, static_cast<double>(t.bytes) / frames * 30 / 1000);
    }
    std::printf("reference, the window's scan-out to 32-bit pixels: %.1f us a frame\n",
                reference.seconds * 1e6 / static_cast<double>(reference.frames));
    return 0;
}
