#include "host/web/web_show.h"

#include <algorithm>
#include <array>
#include <memory>

#include "host/files/say.h"
#include "host/player/player_setup.h"
#include "host/player/resident_player.h"
#include "host/player/sound_track.h"
#include "host/screen/scanout.h"
#include "host/watch/watch.h"
#include "intro/show/show.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

namespace {

constexpr std::uint32_t SILENT_RATE = 48'000;  // the clock of a show without sound
constexpr std::size_t REFRESH_FRAMES_MAX = 4096;  // more than one refresh at any mixing rate
constexpr std::uint8_t EXTENDED = 0xE0, BREAK = 0x80;
constexpr std::uint8_t SCAN_CTRL = 0x1D, SCAN_LEFT_SHIFT = 0x2A, SCAN_RIGHT_SHIFT = 0x36;

// The page's keys come as the keyboard controller's bytes: those of the
// viewer's controls go to them (but in the crash report), the rest to the
// keyboard. The page pauses on the frame it shows, which the show has run
// ahead of: a pause seeks back to it, so that a frame step shows the next.
class PageControls final : public ShowControls {
public:
    PageControls(pc::Machine& machine, Watch& watch, Presenter& presenter)
        : machine_(machine), watch_(watch), presenter_(presenter) {}

    void take(ControlKey key) override {
        if (key.control == Control::pause && !watch_.paused()) {
            pause();
        } else {
            watch_.take(key);
        }
    }
    ShowStatus status() const override { return watch_.status(); }
    bool wants_program() const override { return watch_.wants_program(); }

    void pause() {
        watch_.set_paused(true);
        presenter_.set_paused(true);
        const double shown = presenter_.shown_ms();
        if (shown >= 0) watch_.seek_ns(static_cast<std::uint64_t>(shown * 1e6));
    }

    void feed(std::uint8_t byte) {
        if (machine_.in_cpu_event()) {
            pass(byte);
            return;
        }
        if (byte == EXTENDED && !extended_) {
            extended_ = true;
            return;
        }
        const bool extended = extended_;
        extended_ = false;
        const auto code = static_cast<std::uint8_t>(byte & ~BREAK);
        const bool released = (byte & BREAK) != 0;
        if (code == SCAN_CTRL) ctrl_ = !released;
        if (!extended && (code == SCAN_LEFT_SHIFT || code == SCAN_RIGHT_SHIFT)) shift_ = !released;
        const std::array<std::uint8_t, 2> make{EXTENDED, code};
        const ControlKey control = control_for_make(make.data() + (extended ? 0 : 1), extended ? 2 : 1, ctrl_, shift_);
        if (control.control != Control::none) {
            if (!released) take(control);
            return;
        }
        if (extended) pass(EXTENDED);
        pass(byte);
    }

    // The page's window.velkorin calls.
    void obey(PageCommand command, double value) {
        switch (command) {
        case PageCommand::none: break;
        case PageCommand::pause:
            if (!watch_.paused()) pause();
            break;
        case PageCommand::play: watch_.set_paused(false); break;
        case PageCommand::seek: watch_.seek(static_cast<std::uint64_t>(std::max(0.0, value))); break;
        case PageCommand::speed: watch_.set_speed(value); break;
        case PageCommand::mute: watch_.set_muted(true); break;
        case PageCommand::unmute: watch_.set_muted(false); break;
        }
    }

    // Keys and commands due now; the page told when the show pauses or plays.
    void poll(std::uint64_t run_ms) {
        for (int key = presenter_.key(run_ms); key >= 0; key = presenter_.key(run_ms)) {
            feed(static_cast<std::uint8_t>(key));
        }
        double value = 0;
        for (PageCommand c = presenter_.command(value); c != PageCommand::none; c = presenter_.command(value)) {
            obey(c, value);
        }
        if (watch_.paused() != told_paused_) {
            told_paused_ = watch_.paused();
            presenter_.set_paused(told_paused_);
        }
    }

private:
    void pass(std::uint8_t byte) { machine_.keyboard.receive(byte); }

    pc::Machine& machine_;
    Watch& watch_;
    Presenter& presenter_;
    bool extended_ = false, ctrl_ = false, shift_ = false;
    bool told_paused_ = false;
};

// The monitor and the speakers, sampled at each refresh boundary from the
// first order shown on, as the recorder samples them; slower or faster, a
// refresh of the page shows that share of a refresh of the show, silent.
class Refreshes {
public:
    Refreshes(pc::Machine& machine, Presenter& presenter, ModuleSong* sound, Watch& watch, PageControls& controls)
        : machine_(machine), presenter_(presenter), watch_(watch), controls_(controls) {
        if (sound) track_ = std::make_unique<SoundTrack>(*sound);
        rate_ = track_ ? track_->rate() : SILENT_RATE;
        channels_ = track_ ? track_->channels() : 2;
    }

    // The first order shown began at skipped_ns (the show's times count from
    // there); the refreshes are sampled from now on, as a recording's are.
    void start(std::uint64_t skipped_ns) {
        skipped_ns_ = skipped_ns;
        first_ = next_refresh();
        if (track_) track_->begin(pc::refresh_start(first_));
        presenter_.begin(machine_, skipped_ns);
        presenter_.plan(watch_.plan());
        schedule(first_);
    }

    // A seek has arrived: the refreshes go on from here, what the page had
    // ahead dropped.
    void arrived() {
        if (!started()) return;
        presenter_.flush();
        schedule(next_refresh());
    }

    // After the program's end: its last screen, with silence.
    int finish(int code) {
        if (track_) track_->end(machine_.now_ns());
        if (started()) present(pc::refresh_start(refresh_at(machine_.now_ns())));
        return presenter_.finish(code);
    }

    bool started() const { return first_ != NOT_STARTED; }
    void set_order(std::uint8_t order) { order_ = order; }
    // Run time: refreshes presented, and those the show was held for.
    std::uint64_t run_ms() const { return (presented_ + held_) * 1000 / pc::REFRESH_HZ; }
    void held_refresh() { ++held_; }

private:
    static constexpr std::uint64_t NOT_STARTED = UINT64_MAX;

    std::uint64_t next_refresh() const {
        std::uint64_t k = refresh_at(machine_.now_ns());
        if (pc::refresh_start(k) < machine_.now_ns()) ++k;
        return k;
    }

    void schedule(std::uint64_t refresh) {
        const unsigned id = ++schedule_;
        machine_.schedule(pc::refresh_start(refresh), [this, id] { sample(id); });
    }

    void sample(unsigned id) {
        if (id != schedule_) return;  // a seek has begun the refreshes again
        const std::uint64_t at = machine_.now_ns();
        present(at);
        const auto step = static_cast<std::uint64_t>(static_cast<double>(pc::refresh_start(1)) * watch_.speed());
        const unsigned next = ++schedule_;
        machine_.schedule(at + std::max<std::uint64_t>(step, 1), [this, next] { sample(next); });
    }

    void present(std::uint64_t at_ns) {
        const std::uint64_t refresh = refresh_at(at_ns);
        ShownRefresh r;
        r.shown = presented_++;
        r.show_ns = at_ns - std::min(skipped_ns_, at_ns);
        r.time_ms = static_cast<double>(watch_.show_ns()) / 1e6;
        const std::uint64_t until = presented_ * rate_ / pc::REFRESH_HZ;
        r.frames = static_cast<std::size_t>(std::min<std::uint64_t>(until - sound_frames_, REFRESH_FRAMES_MAX));
        // Slower or faster the sound cannot follow; it is laid against the show's time again after.
        const bool follows = watch_.speed() == 1 && !watch_.paused();
        if (track_ && follows && !silent_) {
            track_->take(sound_frames_, sound_frames_ + r.frames, samples_.data());
        } else {
            std::fill_n(samples_.data(), r.frames * channels_, std::int16_t{0});
        }
        sound_frames_ += r.frames;
        if (track_ && (!follows || silent_)) track_->rebase(at_ns, sound_frames_);
        silent_ = !follows;
        r.samples = samples_.data();
        r.rate = rate_;
        r.channels = channels_;
        scan_out(machine_, refresh, image_);
        r.image = &image_;
        if (machine_.vga.mode() != pc::MODE_GRAPHICS_320X200) r.text_cells = machine_.memory.at(pc::TEXT_MEMORY);
        r.order = order_;
        status_ = watch_.status();
        r.status = &status_;
        // Keys reach the keyboard at the refresh they fall in.
        controls_.poll(run_ms());
        presenter_.present(r);
    }

    pc::Machine& machine_;
    Presenter& presenter_;
    Watch& watch_;
    PageControls& controls_;
    std::unique_ptr<SoundTrack> track_;
    std::uint32_t rate_ = SILENT_RATE;
    std::uint32_t channels_ = 2;
    std::uint64_t skipped_ns_ = 0;
    std::uint64_t first_ = NOT_STARTED;
    std::uint64_t presented_ = 0;
    std::uint64_t held_ = 0;
    std::uint64_t sound_frames_ = 0;
    unsigned schedule_ = 0;
    bool silent_ = false;
    std::uint8_t order_ = 0;
    ShowStatus status_;
    IndexedImage image_;
    std::array<std::int16_t, 2 * REFRESH_FRAMES_MAX> samples_{};
};

// The show held: the page keeps its keys and commands, and the thread goes
// back to the browser meanwhile; the refreshes, the machine's, wait with it.
class HeldPage final : public Frontend {
public:
    HeldPage(Presenter& presenter, Watch& watch, PageControls& controls, Refreshes& refreshes)
        : presenter_(presenter), watch_(watch), controls_(controls), refreshes_(refreshes) {}
    void heartbeat() override {}
    bool held() override {
        refreshes_.held_refresh();
        controls_.poll(refreshes_.run_ms());
        presenter_.held(watch_.status());
        return false;
    }

private:
    Presenter& presenter_;
    Watch& watch_;
    PageControls& controls_;
    Refreshes& refreshes_;
};

}  // namespace

int run_web_show(const WebOptions& o, Presenter& presenter) {
    PlayerSetup music;
    if (o.no_player) {
        music.song = std::make_unique<TimingSong>(SHOW_ORDER_MS);
    } else {
        const PlayerRequest request{o.order_ms, {}, o.module, o.mute, o.volume, o.verbose, {}};
        if (const int code = set_up_player(request, music); code >= 0) return code;
    }
    if (o.start_order >= music.song->orders() || !music.song->order_start_ms(o.start_order)) {
        say("--start-order %u: the song never reaches that order (it has %u)\n", o.start_order,
            music.song->orders());
        return EXIT_USAGE;
    }
    ShowClock clock(true, pc::REFRESH_HZ);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::Machine& m = *machine;
    pc::boot(m);
    pc::attach(&m);
    ResidentPlayer player(m, *music.song);
    if (!o.no_player) player.make_resident();
    Watch watch({m, clock, player, *music.song, music.module, !o.no_player});
    std::uint64_t start_ms = 0;
    if (!o.start.empty()) {
        if (const std::string error = parse_show_time(o.start, watch.plan(), start_ms); !error.empty()) {
            say("--start: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    m.set_text_sink([&watch](std::string_view text) {
        if (!watch.replaying()) sys::write_standard_output(text);
    });
    PageControls controls(m, watch, presenter);
    auto refreshes = std::make_unique<Refreshes>(m, presenter, music.audible ? music.module : nullptr, watch, controls);
    HeldPage held(presenter, watch, controls, *refreshes);
    // Under node nobody watches: a held show's refreshes come one after another at once.
    watch.set_frontend(&held, !o.page, [&presenter] { return presenter.takes_keys(); });
    watch.set_arrival_hook([&] {
        if (!refreshes->started()) {
            refreshes->start(m.now_ns());
        } else {
            refreshes->arrived();
        }
    });

    // From order 0 unseen (and unheard) up to the first point to be shown.
    SongSource& song = *music.song;
    player.set_order_hook([&](std::uint8_t order) {
        refreshes->set_order(order);
        if (watch.order_heard(order) && !refreshes->started()) refreshes->start(song.order_began_ns());
    });
    if (start_ms > 0) {
        watch.start_at(start_ms, o.paused);
    } else if (o.start_order > 0) {
        watch.start_at_order(o.start_order, o.paused);
    } else {
        watch.start_at(0, o.paused);
        refreshes->start(0);
    }
    m.set_heartbeat_hook([&watch] { watch.heartbeat(); });

    const int code = refreshes->finish(watch.run(intro_main, [] {}));
    pc::attach(nullptr);
    return code;
}
