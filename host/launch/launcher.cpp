#include "host/launch/launcher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include "host/files/say.h"
#include "host/screen/frontend.h"
#include "host/record/piece_runs.h"
#include "host/player/player_setup.h"
#include "host/files/file_paths.h"
#include "host/record/ffmpeg_sink.h"
#include "host/record/png_frames_sink.h"
#include "host/record/recorder.h"
#include "host/player/resident_player.h"
#include "host/screen/screenshot.h"
#include "host/launch/seek_clock.h"
#include "host/player/song.h"
#include "host/terminal/terminal_frontend.h"
#include "host/window/sdl_audio.h"
#include "host/window/window_frontend.h"
#include "host/record/video_format.h"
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

// Returns when the last key is released (skipped_ns without keys).
std::uint64_t schedule_keys(pc::Machine& m, const std::vector<ScriptedKey>& keys, std::uint64_t skipped_ns) {
    std::uint64_t last_release = skipped_ns;
    for (const ScriptedKey& key : keys) {
        last_release = std::max(last_release, (key.t_ms + KEY_HOLD_MS) * pc::NS_PER_MS + skipped_ns);
        m.schedule(key.t_ms * pc::NS_PER_MS + skipped_ns, [&m, codes = key.codes.make] {
            for (std::uint8_t c : codes) m.keyboard.receive(c);
        });
        m.schedule((key.t_ms + KEY_HOLD_MS) * pc::NS_PER_MS + skipped_ns, [&m, codes = key.codes.release] {
            for (std::uint8_t c : codes) m.keyboard.receive(c);
        });
    }
    return last_release;
}

// Each --fault event raised at its time; the machine takes it at the next
// safe point of the program.
void schedule_faults(pc::Machine& m, const std::vector<ScriptedFault>& faults, std::uint64_t skipped_ns) {
    for (const ScriptedFault& fault : faults)
        m.schedule(fault.t_ms * pc::NS_PER_MS + skipped_ns, [&m, n = fault.vector] { m.raise_cpu_event(n); });
}

// Which of --screenshot's shots were taken, and whether one could not be written.
struct Screenshots {
    std::vector<bool> taken;
    bool failed = false;
};

void schedule_screenshots(pc::Machine& m, const LauncherOptions& o, std::uint64_t skipped_ns, Screenshots& shots) {
    shots.taken.assign(o.screenshots_ms.size(), false);
    for (std::size_t i = 0; i < o.screenshots_ms.size(); ++i) {
        const std::uint64_t t = o.screenshots_ms[i];
        m.schedule(t * pc::NS_PER_MS + skipped_ns, [&m, &shots, i, t, dir = o.screenshot_dir] {
            shots.taken[i] = true;
            if (save_screenshot(m, dir, t).empty()) {
                say("cannot write the screenshot at %llu ms in %s: %s\n",
                             static_cast<unsigned long long>(t), dir.c_str(), std::strerror(errno));
                shots.failed = true;
            }
        });
    }
}

// Says which shots the program ended before; true when every shot was written.
bool report_screenshots(const LauncherOptions& o, const Screenshots& shots, std::uint64_t end_ms) {
    std::string missed;
    for (std::size_t i = 0; i < shots.taken.size(); ++i) {
        if (shots.taken[i]) continue;
        if (!missed.empty()) missed += ", ";
        missed += std::to_string(o.screenshots_ms[i]);
    }
    if (!missed.empty()) {
        say("the program ended at %llu ms: no screenshot at %s ms\n",
                     static_cast<unsigned long long>(end_ms), missed.c_str());
    }
    return !shots.failed;
}

// How long the shown part of the show lasts in song time: from the first
// order shown to the finale, then the finale's own run and closing fade.
std::uint64_t expected_show_ns(const LauncherOptions& o, const SongSource& song) {
    const std::uint64_t finale = song.order_start_ms(FINALE_ORDER).value_or(FINALE_ORDER * SHOW_ORDER_MS);
    const std::uint64_t first = std::min(song.order_start_ms(o.start_order).value_or(0), finale);
    return (finale - first + FINALE_MS) * pc::NS_PER_MS;
}

// The recorder's sink for this process's part of the recording, or null
// with the message printed.
std::unique_ptr<FrameSink> open_sink(const LauncherOptions& o, const PlayerSetup& music, std::uint64_t show_ns,
                                     PieceRole& role) {
    SoundFormat sound;
    if (music.module && music.audible) sound = {music.module->rate(), music.module->channels()};
    std::string error;
    std::unique_ptr<FrameSink> sink;
    if (!o.record_dir.empty()) {
        sink = open_png_sink(o.record_dir, sound, error);
    } else {
        const std::string ffmpeg = find_on_path("ffmpeg");
        if (ffmpeg.empty()) {
            say("--record needs ffmpeg, which is not on PATH; install it, "
                         "or record PNG frames with --record-dir DIR\n");
            return nullptr;
        }
        if (video_format(o.record) == VideoFormat::mkv) {
            const std::uint64_t expected = show_ns * pc::REFRESH_HZ / pc::NS_PER_SECOND + END_SCREEN_HOLD_REFRESHES;
            role = fork_piece_runs(o.record, expected, piece_refreshes(expected, o.record_piece_s));
        }
        sink = open_ffmpeg_sink(ffmpeg, role.path, sound, error);
        if (sink) {
            sink = join_pieces(std::move(sink), std::move(role.runs), ffmpeg, o.record);
        } else {
            stop_piece_runs(role.runs);
        }
    }
    if (!sink) say("%s\n", error.c_str());
    return sink;
}

TerminalSettings terminal_settings(const LauncherOptions& o) {
    const ColourForm colours = o.colours == "truecolor" ? ColourForm::true_colour : ColourForm::palette_256;
    return {colours, o.terminal_fps, o.colours == "auto", o.verbose};
}

std::unique_ptr<Frontend> make_frontend(pc::Machine& m, const LauncherOptions& o, int& failure) {
    failure = 0;
    const bool want_window = o.display == "window" || (o.display == "auto" && display_named());
    std::string note = "no display is named ($DISPLAY and $WAYLAND_DISPLAY are empty)";
    if (want_window) {
        // Closing the window ends the show at once, through the intro's own
        // shutdown, with exit code 0.
        const WindowSettings settings{o.fullscreen, o.scale, o.aspect == "square", o.screenshot_dir, [&m] {
                                          shut_down();
                                          m.end_program(0);
                                      },
                                      !o.keys.empty()};
        std::string error;
        if (auto window = make_window_frontend(m, settings, error)) return window;
        note = std::string("cannot open a window: ") + error;
        if (o.display == "window") {
            say("%s\n", note.c_str());
            failure = EXIT_NO_WINDOW;
            return nullptr;
        }
    }
    if (o.display == "terminal" || (o.display == "auto" && terminal_attached())) {
        std::string error;
        if (auto terminal = make_terminal_frontend(m, terminal_settings(o), error)) return terminal;
        note = std::string("cannot draw in the terminal: ") + error;
        if (o.display == "terminal") {
            say("%s\n", note.c_str());
            failure = EXIT_NO_WINDOW;
            return nullptr;
        }
    } else if (!want_window) {
        note += " and standard input and output are not a terminal";
    }
    // Left to choose (a recording chooses none), the show would otherwise run
    // its minutes unseen without a word.
    if (o.display == "auto") {
        say("%s; the show runs without a picture (--record FILE.mp4 records it, "
                     "--display none runs it without this note)\n",
                     note.c_str());
    }
    return make_headless_frontend(m);
}

// Everything a person sees and hears of the show begins here: at once, or
// once an unseen run from order 0 has reached the first order to be shown.
struct Presentation {
    const LauncherOptions& options;
    pc::Machine& machine;
    Frontend& frontend;
    ResidentPlayer& player;
    SongSource& song;
    ModuleSong* module;
    Recorder* recorder;
    Screenshots shots{};
    bool presenting = false;
    std::uint64_t skipped_ns = 0;

    void begin(std::uint64_t skipped) {
        presenting = true;
        skipped_ns = skipped;
        if (auto* seek = dynamic_cast<SeekClock*>(&machine.clock)) seek->go_real();
        if (module) module->hold(false);
        const std::uint64_t script_end = schedule_keys(machine, options.keys, skipped_ns);
        // Scheduled after the last release, so it runs after it at the same time.
        if (!options.keys.empty()) machine.schedule(script_end, [this] { frontend.script_done(); });
        schedule_faults(machine, options.faults, skipped_ns);
        schedule_screenshots(machine, options, skipped_ns, shots);
        if (recorder) recorder->start(machine.now_ns());
        machine.set_heartbeat_hook([this] { frontend.heartbeat(); });
    }

    // Runs the show unseen up to its first order to be shown.
    void seek() {
        if (module) module->hold(true);
        const std::uint8_t target = static_cast<std::uint8_t>(options.start_order);
        player.set_order_hook([this, target](std::uint8_t order) {
            if (!presenting && order == target) begin(song.order_began_ns());
        });
    }
};

int run_show(const LauncherOptions& o, PlayerSetup& music, std::uint64_t show_ns, FrameSink* sink,
             const PieceRole& role);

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
    if (o.start_order >= music.song->orders() || !music.song->order_start_ms(o.start_order)) {
        say("--start-order %u: the song never reaches that order (it has %u)\n",
                     o.start_order, music.song->orders());
        return EXIT_USAGE;
    }
    // From the song: each ask of a module scans it anew.
    const std::uint64_t show_ns = expected_show_ns(o, *music.song);
    if (const std::string late = late_time_error(o, show_ns / pc::NS_PER_MS); !late.empty()) {
        say("%s\n", late.c_str());
        return EXIT_USAGE;
    }
    PieceRole role;
    role.path = o.record;
    std::unique_ptr<FrameSink> sink;
    if (recording) {
        sink = open_sink(o, music, show_ns, role);
        if (!sink) return EXIT_FAILED;
    }
    if (!role.later()) return run_show(o, music, show_ns, sink.get(), role);
    // A later run of a recording in pieces: the show unseen, its piece only.
    LauncherOptions later = o;
    later.display = "none";
    later.screenshots_ms.clear();
    return run_show(later, music, show_ns, sink.get(), role);
}

namespace {

int run_show(const LauncherOptions& o, PlayerSetup& music, std::uint64_t show_ns, FrameSink* sink,
             const PieceRole& role) {
    const std::unique_ptr<pc::Clock> clock = make_clock(o);
    auto machine = std::make_unique<pc::Machine>(*clock);
    pc::Machine& m = *machine;
    int failure = 0;
    std::unique_ptr<Frontend> frontend = make_frontend(m, o, failure);
    if (!frontend) return failure;
    pc::boot(m);
    pc::attach(&m);
    m.set_text_sink(sys::write_standard_output);

    ResidentPlayer player(m, *music.song);
    if (!o.no_player) player.make_resident();

    std::unique_ptr<Recorder> recorder;
    if (sink) {
        recorder = std::make_unique<Recorder>(m, *sink, show_ns,
                                              music.audible ? music.module : nullptr);
        recorder->limit(role.range);
    }
    Presentation show{o, m, *frontend, player, *music.song, music.module, recorder.get()};
    if (o.start_order > 0) {
        show.seek();
    } else {
        show.begin(0);
    }

    int code = m.run_program(intro_main);
    const std::uint64_t end_ms = (m.now_ns() - show.skipped_ns) / pc::NS_PER_MS;
    m.set_heartbeat_hook({});
    if (recorder) {
        const int recorded = recorder->finish();
        if (role.later()) report_piece(role, recorder->frames_sent(), recorded);
        if (recorded != 0) code = recorded;
    }
    frontend->finish();
    // A window's hold of the end screen still takes the shots due in it.
    if (!report_screenshots(o, show.shots, end_ms) && code == 0) code = EXIT_FAILED;
    pc::attach(nullptr);
    return code;
}

}  // namespace
