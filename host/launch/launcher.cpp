// The one place that composes the host: the clock, the player, the
// front-end, the recording's sink and the scripted events.
#include "host/launch/launcher.h"

#include <algorithm>
#include <memory>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/launch/frontend_choice.h"
#include "host/launch/scripted_events.h"
#include "host/launch/song_checks.h"
#include "host/player/player_setup.h"
#include "host/player/resident_player.h"
#include "host/record/recorder.h"
#include "host/record/recording_sink.h"
#include "host/watch/watch.h"
#include "host/window/sdl_audio.h"
#include "intro/core/lifecycle.h"
#include "intro/show/show.h"
#include "platform/machine.h"
#include "system/standard_handles.h"

namespace {

// Everything a person sees and hears of the show begins here: at once, or
// once an unseen run from order 0 has reached the first point to be shown.
struct Presentation {
    pc::Machine& machine;
    Frontend& frontend;
    Watch& watch;
    Recorder* recorder;
    ScriptedEvents& events;
    bool takes_keys;
    bool presenting = false;
    std::uint64_t skipped_ns = 0;

    void begin(std::uint64_t skipped) {
        presenting = true;
        skipped_ns = skipped;
        events.schedule(skipped_ns, takes_keys, [this] { frontend.script_done(); });
        if (recorder) recorder->start(machine.now_ns());
        machine.set_heartbeat_hook([this] { watch.heartbeat(); });
    }
};

int run_show(const LauncherOptions& o, PlayerSetup& music, std::uint64_t show_ns, FrameSink* sink,
             const PieceRole& role, std::uint64_t start_ms) {
    ShowClock clock(o.virtual_time, o.fps);
    auto machine = std::make_unique<pc::Machine>(clock);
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
    Watch watch({m, clock, player, *music.song, music.module, !o.no_player});
    chosen.frontend->set_controls(&watch);
    watch.set_verbose(o.verbose);
    std::unique_ptr<Recorder> recorder;
    // A run again from the start after a seek back prints its texts again: they are not the show's.
    const auto write_out = [&watch](std::string_view text) {
        if (!watch.replaying()) sys::write_standard_output(text);
    };
    if (sink) {
        recorder = std::make_unique<Recorder>(m, *sink, show_ns, music.audible ? music.module : nullptr);
        recorder->limit(role.range);
        m.set_text_sink([&recorder, &watch](std::string_view text) {
            if (!watch.replaying()) recorder->pass_text(text, sys::write_standard_output);
        });
    } else {
        m.set_text_sink(write_out);
    }
    ScriptedEvents events(m, o);
    events.set_controls(&watch);
    const bool takes_keys = chosen.takes_keys;
    watch.set_frontend(chosen.frontend.get(), o.virtual_time && !takes_keys,
                       [&events, takes_keys] { return takes_keys || events.keys_to_come(); });
    Presentation show{m, *chosen.frontend, watch, recorder.get(), events, chosen.takes_keys};
    if (start_ms > 0) {
        watch.start_at(start_ms, o.paused);
        watch.set_arrival_hook([&] {
            if (!show.presenting) show.begin(m.now_ns());
        });
    } else if (o.start_order > 0) {
        watch.start_at_order(o.start_order, o.paused);
    } else {
        watch.start_at(0, o.paused);
    }
    SongEnd song_end;
    unsigned restarts = 0;
    player.set_order_hook([&](std::uint8_t order) {
        // A run from the start again after a seek hears the orders from 0 again.
        if (watch.restarts() != restarts) {
            restarts = watch.restarts();
            song_end = SongEnd{};
        }
        if (song_end.loops_back(order)) {
            say("the module %s loops back after order %u (to order %u), before order %u where the show ends: "
                "the show ends here\n",
                song_name(music).c_str(), song_end.after(), unsigned{order}, unsigned{FINALE_ORDER});
            shut_down();
            m.end_program(EXIT_FAILED);
        }
        if (watch.order_heard(order) && !show.presenting) show.begin(music.song->order_began_ns());
    });
    if (start_ms == 0 && o.start_order == 0) show.begin(0);
    int code = watch.run(intro_main, [&] {
        if (!recorder) chosen.frontend->finish();
    });
    const std::uint64_t end_ms = (m.now_ns() - show.skipped_ns) / pc::NS_PER_MS;
    m.set_heartbeat_hook({});
    if (recorder) {
        const int recorded = recorder->finish();
        if (role.later()) report_piece(role, recorder->frames_sent(), recorded);
        if (recorded != 0) code = recorded;
        chosen.frontend->finish();
    }
    // A window's hold of the end screen still takes the shots due in it.
    if (!events.report_screenshots(end_ms) && code == 0) code = EXIT_FAILED;
    pc::attach(nullptr);
    return code;
}

}  // namespace

int run_launcher(const LauncherOptions& o) {
    if (std::string error; !make_output_folder(o.screenshot_dir, error)) {
        say("--screenshot-dir: %s\n", error.c_str());
        return EXIT_USAGE;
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
    std::uint64_t start_ms = 0;
    std::uint64_t show_ns = expected_show_ns(o.start_order, *music.song);
    if (!o.start.empty()) {
        const ShowPlan plan = plan_show(*music.song);
        if (const std::string error = parse_show_time(o.start, plan, start_ms); !error.empty()) {
            say("--start: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        show_ns = (plan.duration_ms - start_ms) * pc::NS_PER_MS;
    }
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
    if (!role.later()) return run_show(o, music, show_ns, sink.get(), role, start_ms);
    // A later run of a recording in pieces: the show unseen, its piece only.
    LauncherOptions later = o;
    later.display = Display::none;
    later.screenshots_ms.clear();
    return run_show(later, music, show_ns, sink.get(), role, start_ms);
}
