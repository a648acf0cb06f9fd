/*
 * Sets up a song, a machine and its player, then runs the intro in them while routing keys, starts
 * and refreshes. open_player() must fill music_ before set_start(), build_machine() or show_ns(),
 * which dereference the song, and build_machine() must precede run() and the key functions. In
 * run() the hooks decide when the unseen part is over; begin_showing() then fixes the zero point
 * of show time, lets the front-end schedule its events and starts the sampler. Functions returning
 * int for setup give -1 to go on or an exit code.
 */
#include "host/session/show_session.h"

#include <algorithm>

#include "host/files/say.h"
#include "host/session/song_checks.h"
#include "intro/core/lifecycle.h"
#include "intro/show/show.h"
#include "platform/exit_codes.h"

ShowSession::ShowSession(const SessionSettings& settings) : settings_(settings) {}

ShowSession::~ShowSession() {
    // Takes back the pointer that run() attached, before the members, the machine among them, are
    // destroyed.
    if (machine_) pc::attach(nullptr);
}

// Built in order of dependence: the machine refers to the clock, the player to the machine and
// song, and the watch to all of them.
pc::Machine& ShowSession::build_machine() {
    clock_ = std::make_unique<ShowClock>(settings_.virtual_time, settings_.fps);
    machine_ = std::make_unique<pc::Machine>(*clock_);
    player_ = std::make_unique<ResidentPlayer>(*machine_, *music_.song);
    watch_ = std::make_unique<Watch>(WatchParts{*machine_, *clock_, *player_, *music_.song, music_.module,
                                                !settings_.no_player});
    watch_->set_verbose(settings_.verbose);
    controls_ = watch_.get();
    live_keys_ = std::make_unique<KeyHold>(*machine_);
    return *machine_;
}

int ShowSession::set_start(const std::string& time) {
    if (time.empty()) return -1;
    const ShowPlan plan = plan_show(*music_.song);
    if (const std::string error = parse_show_time(time, plan, start_ms_); !error.empty()) {
        say("--start: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    return -1;
}

int ShowSession::open_player(const PlayerRequest& request) {
    if (settings_.no_player) {
        music_.song = std::make_unique<TimingSong>(SHOW_ORDER_MS);
    } else {
        // The song and the front-end are checked before a device is opened for it.
        PlayerRequest unheard = request;
        unheard.open_device = {};
        if (const int code = set_up_player(unheard, music_); code >= 0) return code;
    }
    return check_song_and_start(settings_.start_order, music_);
}

void ShowSession::open_sound(const OpenAudioDevice& open_device) { open_sound_device(open_device, music_); }

std::uint64_t ShowSession::show_ns() const {
    // Only the rest of the show counts: a 200000 ms plan started at 95500 ms leaves 104500 ms.
    if (start_ms_ > 0) return (plan_show(*music_.song).duration_ms - start_ms_) * pc::NS_PER_MS;
    return expected_show_ns(settings_.start_order, *music_.song);
}

// The bytes of a viewer's control go to the controls; pass gets the others.
template <typename Pass>
void ShowSession::scan(std::uint8_t code, Pass pass) {
    constexpr std::uint8_t EXTENDED = 0xE0, BREAK = 0x80, CTRL = 0x1D, LEFT_SHIFT = 0x2A, RIGHT_SHIFT = 0x36;
    // Here bytes pass without being matched to controls. A prefix held back from the previous call
    // goes out first, so a two-byte code is not torn apart.
    if (!controls_ || machine_->in_cpu_event()) {
        if (extended_) pass(EXTENDED);
        extended_ = false;
        pass(code);
        return;
    }
    // The prefix is held until the next byte shows whether the pair is a viewer's control; only
    // then is it dropped or passed on.
    if (code == EXTENDED && !extended_) {
        extended_ = true;
        return;
    }
    const bool extended = extended_;
    extended_ = false;
    const auto make = static_cast<std::uint8_t>(code & ~BREAK);
    const bool released = (code & BREAK) != 0;
    if (make == CTRL) ctrl_ = !released;
    // Prefixed shift codes are ones a keyboard adds around some extended keys, not a shift being
    // held, so they leave shift_ alone. Ctrl is taken with or without the prefix, since right Ctrl
    // has one.
    if (!extended && (make == LEFT_SHIFT || make == RIGHT_SHIFT)) shift_ = !released;
    const std::uint8_t bytes[2] = {EXTENDED, make};
    // A plain key skips the first element: 4B is looked up as one byte, E0 4B as two.
    const ControlKey control = control_for_make(bytes + (extended ? 0 : 1), extended ? 2 : 1, ctrl_, shift_);
    if (control.control != Control::none) {
        // A control's release is swallowed as well but triggers nothing.
        if (!released) controls_->take(control);
        return;
    }
    if (extended) pass(EXTENDED);
    pass(code);
}

void ShowSession::key(std::uint8_t code) {
    scan(code, [this](std::uint8_t b) { machine_->keyboard.receive(b); });
}

void ShowSession::live_key(std::uint8_t code) {
    scan(code, [this](std::uint8_t b) { live_keys_->byte(b); });
    // live_keys_due_ keeps a single delivery event in the queue however many keys arrive within
    // the millisecond.
    if (live_keys_->waiting() == 0 || live_keys_due_) return;
    live_keys_due_ = true;
    machine_->schedule(machine_->now_ns() + pc::NS_PER_MS, [this] { deliver_live_keys(); });
}

// Held releases looked at each millisecond of machine time while there are any.
void ShowSession::deliver_live_keys() {
    live_keys_->deliver();
    // The chain of events ends by itself once nothing waits; the next live_key() that leaves a
    // byte waiting starts it again.
    live_keys_due_ = live_keys_->waiting() != 0;
    if (live_keys_due_) machine_->schedule(machine_->now_ns() + pc::NS_PER_MS, [this] { deliver_live_keys(); });
}

// Both events hold codes by reference, so the sequence must stay alive and in place until the
// release has run. For press_scripted() this means the caller's vector of keys must be neither
// destroyed nor resized meanwhile.
void ShowSession::press(const ScanSequence& codes, std::uint64_t t_ns) {
    machine_->schedule(t_ns, [this, &codes] {
        ++pressed_;
        for (std::uint8_t c : codes.make) key(c);
    });
    machine_->schedule(t_ns + KEY_HOLD_MS * pc::NS_PER_MS, [this, &codes] {
        for (std::uint8_t c : codes.release) key(c);
    });
}

std::uint64_t ShowSession::press_scripted(const std::vector<ScriptedKey>& keys, std::uint64_t skipped_ns) {
    std::uint64_t last_release = skipped_ns;
    scripted_ += keys.size();
    for (const ScriptedKey& k : keys) {
        // Script times count from the first order shown: with 5 s skipped, a key at 1000 ms is
        // pressed at 6 s of machine time.
        const std::uint64_t t = k.t_ms * pc::NS_PER_MS + skipped_ns;
        last_release = std::max(last_release, t + KEY_HOLD_MS * pc::NS_PER_MS);
        press(k.codes, t);
    }
    return last_release;
}

std::uint64_t ShowSession::show_ms() const {
    const std::uint64_t now = machine_->now_ns();
    // The clamp gives 0 where the unsigned subtraction would wrap.
    return (now - std::min(skipped_ns_, now)) / pc::NS_PER_MS;
}

void ShowSession::end(std::uint8_t code) {
    shut_down();
    machine_->end_program(static_cast<std::uint8_t>(code));
}

void ShowSession::begin_showing(std::uint64_t skipped_ns) {
    showing_ = true;
    skipped_ns_ = skipped_ns;
    // The front-end's events first: at one time they run before the refresh.
    if (begin_) begin_(skipped_ns);
    if (sampler_) sampler_->start(skipped_ns, *consumer_);
}

int ShowSession::run(std::function<void(std::uint64_t skipped_ns)> begin, const std::function<void()>& ended) {
    pc::Machine& m = *machine_;
    Watch& watch = *watch_;
    begin_ = std::move(begin);
    pc::boot(m);
    pc::attach(&m);
    if (!settings_.no_player) player_->make_resident();
    if (consumer_) {
        sampler_ = std::make_unique<RefreshSampler>(m, music_.audible ? music_.module : nullptr);
        sampler_->follow(watch);
    }
    // The first arrival at the start point begins the show; after a seek the
    // refreshes go on from where it arrived.
    watch.set_arrival_hook([this] {
        // Only a start by time begins the show here; a start by order begins it in the order hook
        // below, at the machine time when that order began.
        if (!showing_ && start_ms_ > 0) {
            begin_showing(machine_->now_ns());
        } else if (sampler_ && sampler_->started()) {
            sampler_->realign();
        }
    });
    if (start_ms_ > 0) {
        watch.start_at(start_ms_, settings_.paused);
    } else if (settings_.start_order > 0) {
        watch.start_at_order(settings_.start_order, settings_.paused);
    } else {
        watch.start_at(0, settings_.paused);
    }
    SongEnd song_end;
    unsigned restarts = 0;
    player_->set_order_hook([this, &song_end, &restarts, &watch](std::uint8_t order) {
        // A run from the start again after a seek hears the orders from 0 again.
        if (watch.restarts() != restarts) {
            restarts = watch.restarts();
            song_end = SongEnd{};
        }
        if (song_end.loops_back(order)) {
            say("the module %s loops back after order %u (to order %u), before order %u where the show ends: "
                "the show ends here\n",
                song_name(music_).c_str(), song_end.after(), unsigned{order}, unsigned{FINALE_ORDER});
            end(EXIT_FAILED);
        }
        if (sampler_) sampler_->set_order(order);
        // order_heard() is called for every order, also once the show is visible, because it
        // stands before the showing_ test.
        if (watch.order_heard(order) && !showing_) begin_showing(music_.song->order_began_ns());
    });
    m.set_heartbeat_hook([&watch] { watch.heartbeat(); });
    // With nothing to skip, the show begins at time 0 before the intro runs its first step.
    if (start_ms_ == 0 && settings_.start_order == 0) begin_showing(0);
    const int code = watch.run(intro_main, ended);
    m.set_heartbeat_hook({});
    // This hook refers to song_end and restarts on this function's stack, so it must be gone
    // before run() returns.
    player_->set_order_hook({});
    if (sampler_) sampler_->end();
    return code;
}
