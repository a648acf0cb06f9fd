/*
 * Turns a viewer's pauses, seeks, frame steps and speeds into moves of the machine's clock and
 * event queue. seek_ns() records a target and schedules tick(), which either runs on unseen or
 * ends the program so that run() restarts it; arrive() then brings back the seen clock, sound,
 * speed and pause. The main loop enters through heartbeat(), which keeps and restores snapshots
 * and stays in hold() while paused. Show time counts from the song's start, so machine time is
 * show time plus song_start_ns_.
 */
#include "host/watch/watch.h"

#include <algorithm>
#include <array>

#include "host/files/say.h"
#include "platform/pc.h"

namespace {

// Where the host's events wait while the program runs again from its start
// (their distance from the seek kept): past any time a run reaches.
constexpr std::uint64_t PARKED_NS = std::uint64_t{1} << 60;
constexpr std::uint64_t DISPLAY_NS = 2 * pc::NS_PER_SECOND;
constexpr std::uint64_t REFRESH_NS = pc::NS_PER_SECOND / pc::REFRESH_HZ;
// take() relies on there being four entries, in rising order, with normal speed at index 2.
constexpr std::array<double, 4> SPEEDS{0.25, 0.5, 1, 2};
constexpr std::size_t SNAPSHOT_BYTES_MAX = 64u << 20;
constexpr std::uint32_t PAGE = 4096;
// A seek forward this far or less runs on unseen rather than from a snapshot.
constexpr std::uint64_t RUN_ON_NS = 3 * pc::NS_PER_SECOND;

// Cast before subtracting, so that a shift back in time is negative: 3 and 5 give -2. Both values
// must stay below 2^63, as PARKED_NS does.
std::int64_t signed_difference(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
}

}  // namespace

// The hook keeps a pointer to this object, so the Watch must still exist whenever the player
// starts a song.
Watch::Watch(const WatchParts& p)
    : machine_(p.machine), clock_(p.clock), player_(p.player), song_(p.song), module_(p.module),
      resident_(p.resident), plan_(plan_show(p.song)), exact_(p.clock.is_virtual()) {
    player_.set_start_hook([this] { song_started(); });
}

void Watch::start_at(std::uint64_t ms, bool paused) {
    if (ms > 0) {
        // Kept at least 1 ms short of the end, so that the target lies within the show. The
        // arrival itself is scheduled by song_started(), as the song's machine time is not known
        // yet.
        target_ns_ = std::min(ms, plan_.duration_ms - 1) * pc::NS_PER_MS;
        clock_.run_unseen(0);
        if (module_) module_->hold(true);
    }
    if (ms > 0) {
        // A pause set now would apply to the start, not to the point asked for, so it waits for
        // arrive().
        pause_at_arrival_ = paused;
    } else if (paused) {
        set_paused(true);
    }
}

// No target time is set here, so song_started() schedules no arrival; order_heard() ends the
// unseen run instead.
void Watch::start_at_order(unsigned order, bool paused) {
    start_order_ = order;
    clock_.run_unseen(0);
    if (module_) module_->hold(true);
    pause_at_arrival_ = paused;
}

bool Watch::order_heard(std::uint8_t order) {
    if (start_order_ == NO_ORDER || order != start_order_) return false;
    // Cleared first, so that the order starts the show once and not each time it is heard.
    start_order_ = NO_ORDER;
    arrive(arrival_);
    return true;
}

int Watch::run(void (*entry)(), const std::function<void()>& ended) {
    // Must come before the first run, since restart() puts back what is captured here.
    image_.capture();
    for (;;) {
        program_running_ = true;
        const int code = machine_.run_program(entry);
        program_running_ = false;
        // A seek past the last frame lands on the end screen.
        if (!seek_pending_ && clock_.unseen() && target_ns_ != NONE && song_start_ns_ != NONE) arrive(arrival_);
        // ended() may itself ask for a seek, so the flag is tested again after it; only an end
        // with no seek pending returns.
        if (!seek_pending_) {
            ended();
            if (!seek_pending_) return code;
        }
        seek_pending_ = false;
        restart();
    }
}

// Makes the machine, player and song ready for another run from time 0. The order matters: the
// events are parked while the old time can still be read, and song_start_ns_ is cleared so that
// the arrival waits for the new song start.
void Watch::restart() {
    ++restarts_;
    // An event due 1 s after the seek now waits at PARKED_NS + 1 s, out of reach of the replay;
    // schedule_arrival() moves it to 1 s after the target.
    machine_.shift_events(signed_difference(PARKED_NS, machine_.now_ns()));
    events_parked_ = true;
    image_.restore();
    machine_.power_on();
    pc::attach(&machine_);  // the program's routines are handed out again
    pc::boot(machine_);
    player_.reset();
    song_.rewind();
    if (module_) module_->hold(true);
    if (resident_) player_.make_resident();
    clock_.run_unseen(0);
    song_start_ns_ = NONE;
    replaying_ = true;
    restored_ = false;
    exact_ = true;  // a run from the start in virtual time, as an unbroken one
}

void Watch::song_started() {
    song_start_ns_ = machine_.now_ns();
    if (target_ns_ != NONE) schedule_arrival();
}

void Watch::schedule_arrival() {
    const std::uint64_t at = song_start_ns_ + target_ns_;
    if (events_parked_) {
        machine_.shift_events(signed_difference(at, PARKED_NS));
        events_parked_ = false;
    }
    // The event carries its own number, so that a later seek, which raises arrival_, makes it do
    // nothing.
    machine_.schedule(at, [this, id = ++arrival_] { arrive(id); });
}

void Watch::go_unseen_to(std::uint64_t show_ns) {
    target_ns_ = show_ns;
    const std::uint64_t now = machine_.now_ns();
    const std::uint64_t at = song_start_ns_ + show_ns;
    // The events move along with the jump: one due 2 s from now falls due 2 s after the target,
    // not during the unseen run.
    machine_.shift_events(signed_difference(at, now));
    clock_.run_unseen(now);
    schedule_arrival();
}

void Watch::arrive(unsigned id) {
    if (id != arrival_) return;
    clock_.arrive();
    replaying_ = false;
    // Cleared before show_ns() is read, which would otherwise return the target and not the
    // clock's time.
    target_ns_ = NONE;
    shown_ns_ = show_ns();
    if (module_) {
        module_->hold(false);
        module_->set_muted(muted_);
        module_->set_paused(paused_);
        if (module_->live()) module_->set_speed(speed_);
    }
    // The unseen run stepped at the show's own frame rate, so another speed has to be set again.
    if (speed_ != 1) clock_.set_speed(speed_);
    exact_ = clock_.is_virtual() && speed_ == 1;
    if (pause_at_arrival_) {
        pause_at_arrival_ = false;
        set_paused(true);
    }
    if (frontend_) frontend_->time_moved();
    if (verbose_) say("show time %s (%s)%s\n", clock_text(show_ns()).c_str(), chapter_at(plan_, show_ms()).name,
                      paused_ ? ", paused" : "");
    if (arrival_hook_) arrival_hook_();
}

// The start of the refresh at the clock's frame rate that t lies in.
std::uint64_t Watch::frame_start(std::uint64_t t) const {
    // The estimate is corrected both ways because the division rounds down. At 70 frames a second
    // refresh 1 starts at 14285714 ns, so 14285713 still belongs to refresh 0.
    const std::uint64_t fps = clock_.fps();
    std::uint64_t k = pc::periods_at(t, fps);
    while ((k + 1) * pc::NS_PER_SECOND / fps <= t) ++k;
    while (k > 0 && k * pc::NS_PER_SECOND / fps > t) --k;
    return k * pc::NS_PER_SECOND / fps;
}

void Watch::heartbeat() {
    if (exact_ && song_start_ns_ != NONE) {
        // A run from the start again is put forward to the snapshot nearest its target.
        if (replaying_ && !restored_ && target_ns_ != NONE) {
            // Set even if no snapshot fits, so that the search is made once in each replay.
            restored_ = true;
            if (const Snapshot* s = snapshot_for(target_ns_, show_ns_now())) restore(*s);
        }
        // One snapshot for each order. The limit is tested before taking one, so the last may
        // carry the total past it.
        if (!have_order_[player_.order()] && snapshot_bytes_ < SNAPSHOT_BYTES_MAX) take_snapshot();
    }
    // An unseen run may take and restore snapshots, but it reaches neither the front-end nor the
    // hold.
    if (clock_.unseen()) return;
    if (frontend_) frontend_->heartbeat();
    shown_ns_ = show_ns();
    frame_began_ns_ = frame_start(machine_.now_ns());
    if (paused_) hold();
}

// The machine stands (its clock with it) while the front-end keeps showing
// and taking keys; the host's events come meanwhile, in the wall clock's
// time, or one after another in a virtual run that nobody watches.
void Watch::hold() {
    clock_.set_paused(true);
    std::uint64_t last = pc::steady_ns();
    // A key for the program (Escape) lets it run a frame to read it.
    while (paused_ && !frame_step_ && !seek_pending_ && target_ns_ == NONE && !machine_.keyboard.has_pending()) {
        if (!can_resume_ || !can_resume_()) {
            set_paused(false);  // nothing could resume it
            break;
        }
        if (jumps_) {
            // The clock stands, so the next event is brought to the present instead; its distance
            // from the later ones is kept.
            const std::uint64_t next = machine_.next_event_ns();
            const std::uint64_t now = machine_.now_ns();
            if (next != UINT64_MAX && next > now) machine_.shift_events(signed_difference(now, next));
        } else if (!frontend_ || frontend_->held()) {
            // Wall time is taken off the events' due times: one 300 ms ahead of the standing clock
            // runs after 300 ms of waiting.
            const std::uint64_t t = pc::steady_ns();
            machine_.shift_events(-static_cast<std::int64_t>(t - last));
            last = t;
        }
        machine_.run_events();
    }
    frame_step_ = false;  // one frame runs, and is held at the next heartbeat
    clock_.set_paused(false);
    if (frontend_) frontend_->time_moved();
}

// show_ns() gives the target while a seek waits; tick() needs the real position to measure how far
// away that target is.
std::uint64_t Watch::show_ns_now() const {
    const std::uint64_t now = machine_.clock.now_ns();
    return song_start_ns_ != NONE && now > song_start_ns_ ? now - song_start_ns_ : 0;
}

void Watch::take_snapshot() {
    const SongMark song = song_.mark();
    // The order stays unmarked, so a later heartbeat in it tries again.
    if (!song.valid) return;
    Snapshot s;
    s.machine_ns = machine_.now_ns();
    s.song_start_ns = song_start_ns_;
    s.intro.capture();
    s.machine = machine_.state();
    const std::uint8_t* memory = machine_.memory.at(0u);
    for (std::uint32_t page = 0; page < pc::MEMORY_SIZE / PAGE; ++page) {
        const std::uint8_t* p = memory + page * PAGE;
        bool zero = true;
        for (std::uint32_t i = 0; i < PAGE && zero; ++i) zero = p[i] == 0;
        // Zero pages are left out, which restore() makes up for by clearing the memory first.
        if (zero) continue;
        s.pages.push_back(page);
        s.page_bytes.insert(s.page_bytes.end(), p, p + PAGE);
    }
    s.player = player_.state();
    s.song = song;
    have_order_[player_.order()] = true;
    snapshot_bytes_ += s.bytes();
    // Inserted by show time, since snapshot_for() takes the last match as the latest.
    const auto later = std::find_if(snapshots_.begin(), snapshots_.end(),
                                    [&](const Snapshot& o) { return o.show_ns() > s.show_ns(); });
    snapshots_.insert(later, std::move(s));
}

// The target itself counts, from_ns does not. With snapshots at 10, 20 and 30 s, a target of 25 s
// and from 0, the one at 20 s is chosen.
const Watch::Snapshot* Watch::snapshot_for(std::uint64_t target_ns, std::uint64_t from_ns) const {
    const Snapshot* best = nullptr;
    for (const Snapshot& s : snapshots_) {
        if (s.show_ns() <= target_ns && s.show_ns() > from_ns) best = &s;
    }
    return best;
}

void Watch::restore(const Snapshot& s) {
    s.intro.restore();
    machine_.memory.clear();
    std::uint8_t* memory = machine_.memory.at(0u);
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        std::copy_n(s.page_bytes.data() + i * PAGE, PAGE, memory + s.pages[i] * PAGE);
    }
    machine_.set_state(s.machine);
    player_.set_state(s.player);
    // The clock goes on from the snapshot's machine time, still unseen, so the rest of the way to
    // the target is run.
    clock_.run_unseen(s.machine_ns);
    song_.go_back_to(s.song);
    song_start_ns_ = s.song_start_ns;
}

void Watch::seek_ns(std::uint64_t show_ns) {
    if (verbose_) say("seek from show time %s to %s\n", clock_text(this->show_ns()).c_str(), clock_text(show_ns).c_str());
    // Set at once, so show_ns() already gives the target: two 5 s steps forward from 20 s, pressed
    // before the arrival, lead to 30 s.
    target_ns_ = std::min(show_ns, (plan_.duration_ms - 1) * pc::NS_PER_MS);
    seek_pending_ = true;
    ++arrival_;  // an arrival still awaited is void
    show_display();
    machine_.schedule(machine_.now_ns(), [this] { tick(); });
}

// A seek begins at a safe point of the program's own (a blocking wait's as
// well as the main loop's); the crash report keeps the machine meanwhile.
void Watch::tick() {
    if (!seek_pending_ || !program_running_) return;
    if (machine_.in_cpu_event()) {
        machine_.schedule(machine_.now_ns() + REFRESH_NS, [this] { tick(); });
        return;
    }
    const std::uint64_t now = show_ns_now();
    // Running on is allowed only from an exact state. A run that is still replaying, or a target
    // behind, needs the restart.
    const bool ahead = exact_ && song_start_ns_ != NONE && !replaying_ && target_ns_ >= now;
    // Ahead: run on unseen, unless a snapshot on the way saves more than a short run.
    if (ahead && (target_ns_ - now <= RUN_ON_NS || !snapshot_for(target_ns_, now + RUN_ON_NS))) {
        seek_pending_ = false;
        go_unseen_to(target_ns_);
        return;
    }
    // seek_pending_ stays set on this path; it is what tells run() to restart instead of
    // returning.
    machine_.end_program(0);  // run() begins the program again
}

void Watch::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (verbose_) say("%s at show time %s\n", paused ? "paused" : "playing", clock_text(show_ns()).c_str());
    if (module_) module_->set_paused(paused);
    show_display();
}

void Watch::set_speed(double speed) {
    speed_ = speed;
    // Going back to speed 1 does not make the run exact again; restart() does.
    if (speed != 1) exact_ = false;
    if (clock_.unseen()) return;  // taken at the arrival
    clock_.set_speed(speed);
    if (module_ && module_->live()) module_->set_speed(speed);
    show_display();
}

void Watch::set_muted(bool muted) {
    muted_ = muted;
    if (module_) module_->set_muted(muted);
    show_display();
}

std::uint64_t Watch::show_ns() const {
    if (target_ns_ != NONE) return target_ns_;
    if (song_start_ns_ == NONE) return 0;
    const std::uint64_t now = machine_.clock.now_ns();
    return now > song_start_ns_ ? now - song_start_ns_ : 0;
}

void Watch::take(ControlKey key) {
    const std::uint64_t now = show_ns();
    const std::uint64_t now_ms = now / pc::NS_PER_MS;
    const auto back = [&](std::uint64_t ms) { seek_ns(now > ms * pc::NS_PER_MS ? now - ms * pc::NS_PER_MS : 0); };
    const auto on = [&](std::uint64_t ms) { seek_ns(now + ms * pc::NS_PER_MS); };
    const Chapters& chapters = plan_.chapters;
    // The same rule as chapter_at(), but kept as an index so that its neighbours can be reached.
    std::size_t scene = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].start_ms <= now_ms) scene = i;
    }
    switch (key.control) {
    case Control::none: return;
    case Control::pause: set_paused(!paused_); break;
    case Control::back_5: back(5000); break;
    case Control::forward_5: on(5000); break;
    case Control::back_10: back(10000); break;
    case Control::forward_10: on(10000); break;
    case Control::previous_scene: seek(chapters[scene > 0 ? scene - 1 : 0].start_ms); break;
    case Control::next_scene:
        if (scene + 1 < chapters.size()) seek(chapters[scene + 1].start_ms);
        break;
    case Control::start: seek(0); break;
    case Control::finale: seek(chapters.back().start_ms); break;
    case Control::tenth: seek(plan_.duration_ms * static_cast<std::uint64_t>(key.tenth) / 10); break;
    case Control::frame_back:
        // The refresh before the one shown, from its very start.
        if (paused_ && song_start_ns_ != NONE && target_ns_ == NONE) {
            // One nanosecond before the shown refresh lies in the one before it: at 70 frames a
            // second, 28571428 leads to 14285714.
            const std::uint64_t before = frame_start(frame_began_ns_ > 0 ? frame_began_ns_ - 1 : 0);
            seek_ns(before > song_start_ns_ ? before - song_start_ns_ : 0);
        }
        break;
    case Control::frame_forward:
        if (paused_) frame_step_ = true;
        break;
    case Control::slower:
    case Control::faster: {
        const auto at = std::find(SPEEDS.begin(), SPEEDS.end(), speed_);
        // A speed not in the table counts as normal speed; the ends of the table stop further
        // steps.
        const std::ptrdiff_t i = at == SPEEDS.end() ? 2 : at - SPEEDS.begin();
        const std::ptrdiff_t next = key.control == Control::slower ? std::max<std::ptrdiff_t>(i - 1, 0)
                                                                    : std::min<std::ptrdiff_t>(i + 1, 3);
        set_speed(SPEEDS[static_cast<std::size_t>(next)]);
        break;
    }
    case Control::mute: set_muted(!muted_); break;
    case Control::help: help_ = !help_; break;
    }
    show_display();
}

void Watch::show_display() { display_until_ns_ = pc::steady_ns() + DISPLAY_NS; }

ShowStatus Watch::status() const {
    ShowStatus s;
    // The time of the last frame shown, not the running clock, so that the display agrees with the
    // picture; during a seek it is the target.
    s.show_ms = (target_ns_ != NONE ? target_ns_ : shown_ns_) / pc::NS_PER_MS;
    s.duration_ms = plan_.duration_ms;
    s.scene = chapter_at(plan_, s.show_ms).name;
    s.paused = paused_;
    s.speed = speed_;
    s.muted = muted_;
    s.sound_follows = speed_ == 1 || (module_ && module_->live());
    s.display = paused_ || help_ || pc::steady_ns() < display_until_ns_;
    s.help = help_;
    return s;
}
