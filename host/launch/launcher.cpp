// The one place that composes the host: the session, the front-end, the
// recording's sink and the scripted events.
#include "host/launch/launcher.h"

#include <algorithm>
#include <memory>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "host/launch/frontend_choice.h"
#include "host/launch/scripted_events.h"
#include "host/record/recorder.h"
#include "host/record/recording_sink.h"
#include "host/session/show_session.h"
#include "host/window/sdl_audio.h"
#include "platform/machine.h"
#include "system/standard_handles.h"

namespace {

int run_show(const LauncherOptions& o, ShowSession& session, std::uint64_t show_ns, FrameSink* sink,
             const PieceRole& role) {
    pc::Machine& m = session.build_machine();
    ChosenFrontend chosen = choose_frontend(session, o);
    if (!chosen.frontend) return chosen.failure;
    // Heard in real time: the device is opened once the front-end is there.
    if (!o.virtual_time && !sink) session.open_sound(open_sdl_audio);
    Watch& watch = session.watch();
    std::unique_ptr<Recorder> recorder;
    // A run again from the start after a seek prints its texts again: they are not the show's.
    if (sink) {
        recorder = std::make_unique<Recorder>(session, *sink, show_ns);
        recorder->limit(role.range);
        m.set_text_sink([&recorder, &watch](std::string_view text) {
            if (!watch.replaying()) recorder->pass_text(text, sys::write_standard_output);
        });
    } else {
        m.set_text_sink([&watch](std::string_view text) {
            if (!watch.replaying()) sys::write_standard_output(text);
        });
    }
    ScriptedEvents events(session, o);
    Frontend& frontend = *chosen.frontend;
    frontend.set_controls(&watch);
    // Paused in a virtual-time run nobody watches, the events come one after another at once.
    const bool takes_keys = chosen.takes_keys;
    watch.set_frontend(&frontend, o.virtual_time && !takes_keys,
                       [&session, takes_keys] { return takes_keys || session.keys_to_come(); });
    int code = session.run(
        [&](std::uint64_t skipped_ns) {
            events.schedule(skipped_ns, chosen.takes_keys, [&frontend] { frontend.script_done(); });
            if (recorder) recorder->start();
        },
        [&] {
            if (!recorder) frontend.finish();
        });
    const std::uint64_t end_ms = session.show_ms();
    if (recorder) {
        const int recorded = recorder->finish();
        if (role.later()) report_piece(role, recorder->frames_sent(), recorded);
        if (recorded != 0) code = recorded;
        frontend.finish();
    }
    // A window's hold of the end screen still takes the shots due in it.
    if (!events.report_screenshots(end_ms) && code == 0) code = EXIT_FAILED;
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
    ShowSession session({o.virtual_time, o.fps, o.start_order, o.no_player, o.paused, o.verbose});
    if (const int code = session.open_player({o.order_ms, o.config, o.module, o.mute, o.volume, o.verbose, {}});
        code >= 0) {
        return code;
    }
    if (const int code = session.set_start(o.start); code >= 0) return code;
    const PlayerSetup& music = session.music();
    const std::uint64_t show_ns = session.show_ns();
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
    if (!role.later()) return run_show(o, session, show_ns, sink.get(), role);
    // A later run of a recording in pieces: the show unseen, its piece only.
    LauncherOptions later = o;
    later.display = Display::none;
    later.screenshots_ms.clear();
    return run_show(later, session, show_ns, sink.get(), role);
}
