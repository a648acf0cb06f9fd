/*
 * Runs the intro on an emulated machine and turns the way it ends into an exit code. The machine
 * is booted and attached first, then the song, the player and the scripted events are set up, and
 * intro_main runs with the front-end called from the heartbeat hook. Teardown goes the other way
 * round once the intro returns or throws ProgramExit.
 */
#include "host/launcher.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/frontend.h"
#include "host/resident_player.h"
#include "host/screenshot.h"
#include "host/song.h"
#include "intro/core/intro.h"
#include "platform/machine.h"

namespace {

constexpr std::uint64_t NS_PER_MS = 1'000'000;

std::unique_ptr<pc::Clock> make_clock(const LauncherOptions& o) {
    if (o.virtual_time) return std::make_unique<pc::VirtualClock>(o.fps);
    return std::make_unique<pc::RealClock>();
}

void schedule_keys(pc::Machine& m, const std::vector<ScriptedKey>& keys) {
    for (const ScriptedKey& key : keys) {
        // The codes are copied into the callbacks, which run long after this loop is over. Each
        // release follows its press by KEY_HOLD_MS.
        m.schedule(key.t_ms * NS_PER_MS, [&m, codes = key.codes.make] {
            for (std::uint8_t c : codes) m.keyboard.receive(c);
        });
        m.schedule((key.t_ms + KEY_HOLD_MS) * NS_PER_MS, [&m, codes = key.codes.release] {
            for (std::uint8_t c : codes) m.keyboard.receive(c);
        });
    }
}

void schedule_screenshots(pc::Machine& m, const LauncherOptions& o) {
    for (std::uint64_t t : o.screenshots_ms) {
        m.schedule(t * NS_PER_MS, [&m, t, dir = o.screenshot_dir] {
            if (save_screenshot(m, dir, t).empty()) {
                std::fprintf(stderr, "velkorin: cannot write the screenshot at %llu ms in %s: %s\n",
                             static_cast<unsigned long long>(t), dir.c_str(), std::strerror(errno));
            }
        });
    }
}

}  // namespace

int run_launcher(const LauncherOptions& o) {
    if (!o.screenshots_ms.empty()) {
        struct stat st {};
        // Tested before the machine is built, so a wrong folder ends the run at once and not at
        // the first shot. stat follows links, so a link to a folder will do.
        if (stat(o.screenshot_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "velkorin: --screenshot-dir: %s is not a folder\n", o.screenshot_dir.c_str());
            return 2;
        }
    }
    const std::unique_ptr<pc::Clock> clock = make_clock(o);
    auto machine = std::make_unique<pc::Machine>(*clock);
    pc::Machine& m = *machine;
    pc::boot(m);
    pc::attach(&m);
    m.set_text_sink([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });

    TimingSong song(o.order_ms, static_cast<std::uint8_t>(o.start_order));
    ResidentPlayer player(m, song);
    if (!o.no_player) player.make_resident();

    schedule_keys(m, o.keys);
    schedule_screenshots(m, o);

    std::unique_ptr<Frontend> frontend = make_headless_frontend(m);
    m.set_heartbeat_hook([&frontend] { frontend->heartbeat(); });

    int code = 0;
    try {
        intro_main();
    } catch (const pc::ProgramExit& exit) {
        // ProgramExit carries the intro's exit code up to here; a plain return leaves 0.
        code = exit.code;
    }
    // The hook holds a reference to the local frontend, which is destroyed before the machine, so
    // it is taken out first.
    m.set_heartbeat_hook({});
    frontend->finish();
    pc::attach(nullptr);
    return code;
}
