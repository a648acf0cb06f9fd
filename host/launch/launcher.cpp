// The one place that composes the host: the clock, the player, the
// front-end, the recording's sink and the scripted events.
#include "host/launch/launcher.h"

#include <algorithm>
#include <memory>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/launch/frontend_choice.h"
#include "host/launch/scripted_events.h"
#include "host/launch/seek_clock.h"
#include "host/launch/song_checks.h"
#include "host/player/player_setup.h"
#include "host/player/resident_player.h"
#include "host/record/recorder.h"
#include "host/record/recording_sink.h"
#include "host/window/sdl_audio.h"
#include "intro/core/lifecycle.h"
#include "intro/show/show.h"
#include "platform/machine.h"
#include "system/standard_handles.h"

namespace {

std::unique_ptr<pc::Clock> make_clock(const LauncherOptions& o) {
    if (o.virtual_time) return std::make_unique<pc::VirtualClock>(o.fps);
    if (o.start_order > 0) return std::make_unique<SeekClock>();
    return std::make_unique<pc::RealClock>();
}

// Everything a person sees and hears of the show begins here: at once, or
// once an unseen run from order 0 has reached the first order to be shown.
struct Presentation {
    pc::Machine& machine;
    Frontend& frontend;
    ModuleSong* module;
    Recorder* recorder;
    ScriptedEvents& events;
    bool takes_keys;
    bool presenting = false;
    std::uint64_t skipped_ns = 0;

    void begin(std::uint64_t skipped) {
        presenting = true;
        skipped_ns = skipped;
        if (auto* seek = dynamic_cast<SeekClock*>(&machine.clock)) seek->go_real();
        if (module) module->hold(false);
        events.schedule(skipped_ns, takes_keys, [this] { frontend.script_done(); });
        if (recorder) recorder->start(machine.now_ns());
        machine.set_heartbeat_hook([this] { frontend.heartbeat(); });
    }
};

int run_show(const LauncherOptions& o, PlayerSetup& music, std::uint64_t show_ns, FrameSink* sink,
             const PieceRole& role) {
    const std::unique_ptr<pc::Clock> clock = make_clock(o);
    auto machine = std::make_unique<pc::Machine>(*clock);
    pc::Machine& m = *machine;
    // Closing the window ends the show at once, through the intro's own shutdown, with exit code 0.
    ChosenFrontend chosen = choose_frontend(m, o, [&m] {
        shut_down();
        m.end_program(0);
    });
    if (!chosen.frontend) return chosen.failure;
    pc::boot(m);
    pc::attach(&m);
    ResidentPlayer player(m, *music.song);
    if (!o.no_player) player.make_resident();
    std::unique_ptr<Recorder> recorder;
    if (sink) {
        recorder = std::make_unique<Recorder>(m, *sink, show_ns, music.audible ? music.module : nullptr);
        recorder->limit(role.range);
        m.set_text_sink([&recorder](std::string_view text) { recorder->pass_text(text, sys::write_standard_output); });
    } else {
        m.set_text_sink(sys::write_standard_output);
    }
    ScriptedEvents events(m, o);
    Presentation show{m, *chosen.frontend, music.module, recorder.get(), events, chosen.takes_keys};
    if (o.start_order > 0 && music.module) music.module->hold(true);
    SongEnd song_end;
    player.set_order_hook([&](std::uint8_t order) {
        if (song_end.loops_back(order)) {
            say("the module %s loops back after order %u (to order %u), before order %u where the show ends: "
                "the show ends here\n",
                song_name(music).c_str(), song_end.after(), unsigned{order}, unsigned{FINALE_ORDER});
            shut_down();
            m.end_program(EXIT_FAILED);
        }
        if (!show.presenting && order == o.start_order) show.begin(music.song->order_began_ns());
    });
    if (o.start_order == 0) show.begin(0);
    int code = m.run_program(intro_main);
    const std::uint64_t end_ms = (m.now_ns() - show.skipped_ns) / pc::NS_PER_MS;
    m.set_heartbeat_hook({});
    if (recorder) {
        const int recorded = recorder->finish();
        if (role.later()) report_piece(role, recorder->frames_sent(), recorded);
        if (recorded != 0) code = recorded;
    }
    chosen.frontend->finish();
    // A window's hold of the end screen still takes the shots due in it.
    if (!events.report_screenshots(end_ms) && code == 0) code = EXIT_FAILED;
    pc::attach(nullptr);
    return code;
}

}  // namespace

int run_launcher(const LauncherOptions& o) {
    if (std::string error; !make_output_folder(o.screenshot_dir, error)) {
        // As for a folder that is there but takes no file: the run fails, the option was good.
        say("--screenshot-dir: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    const bool recording = !o.record.empty() || !o.record_dir.empty();
    PlayerSetup music;
    if (o.no_player) {
        music.song = std::make_unique<TimingSong>(SHOW_ORDER_MS);
    } else {
        PlayerRequest request{o.order_ms, o.config, o.module, o.mute, o.volume, o.verbose, {}};
        if (!o.virtual_time && !recording) request.open_device = open_sdl_audio;
        if (const int code = set_up_player(request, music); code >= 0) return code;
    }
    if (const int code = check_song_and_start(o, music); code >= 0) return code;
    const std::uint64_t show_ns = expected_show_ns(o.start_order, *music.song);
    if (const std::string late = late_time_error(o, show_ns / pc::NS_PER_MS); !late.empty()) {
        say("%s\n", late.c_str());
        return EXIT_USAGE;
    }
    PieceRole role;
    std::unique_ptr<FrameSink> sink;
    if (recording) {
        const std::uint64_t refreshes = show_ns * pc::REFRESH_HZ / pc::NS_PER_SECOND + END_SCREEN_HOLD_REFRESHES;
        sink = open_recording_sink({o.record, o.record_dir, o.record_piece_s, refreshes},
                                   music.module && music.audible ? SoundFormat{music.module->rate(), music.module->channels()}
                                                 : SoundFormat{},
                                   role);
        if (!sink) return EXIT_FAILED;
    }
    if (!role.later()) return run_show(o, music, show_ns, sink.get(), role);
    // A later run of a recording in pieces: the show unseen, its piece only.
    LauncherOptions later = o;
    later.display = Display::none;
    later.screenshots_ms.clear();
    return run_show(later, music, show_ns, sink.get(), role);
}
