#include "host/session/show_session.h"

#include <algorithm>

#include "host/files/say.h"
#include "host/session/seek_clock.h"
#include "host/session/song_checks.h"
#include "intro/core/lifecycle.h"
#include "intro/show/show.h"
#include "platform/exit_codes.h"

ShowSession::ShowSession(const SessionSettings& settings) : settings_(settings) {}

ShowSession::~ShowSession() {
    if (machine_) pc::attach(nullptr);
}

pc::Machine& ShowSession::build_machine() {
    if (settings_.virtual_time) {
        clock_ = std::make_unique<pc::VirtualClock>(settings_.fps);
    } else if (settings_.start_order > 0) {
        clock_ = std::make_unique<SeekClock>();
    } else {
        clock_ = std::make_unique<pc::RealClock>();
    }
    machine_ = std::make_unique<pc::Machine>(*clock_);
    live_keys_ = std::make_unique<KeyHold>(*machine_);
    return *machine_;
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

std::uint64_t ShowSession::show_ns() const { return expected_show_ns(settings_.start_order, *music_.song); }

void ShowSession::key(std::uint8_t code) { machine_->keyboard.receive(code); }

void ShowSession::live_key(std::uint8_t code) {
    live_keys_->byte(code);
    if (live_keys_->waiting() == 0 || live_keys_due_) return;
    live_keys_due_ = true;
    machine_->schedule(machine_->now_ns() + pc::NS_PER_MS, [this] { deliver_live_keys(); });
}

// Held releases looked at each millisecond of machine time while there are any.
void ShowSession::deliver_live_keys() {
    live_keys_->deliver();
    live_keys_due_ = live_keys_->waiting() != 0;
    if (live_keys_due_) machine_->schedule(machine_->now_ns() + pc::NS_PER_MS, [this] { deliver_live_keys(); });
}

void ShowSession::press(const ScanSequence& codes, std::uint64_t t_ns) {
    machine_->schedule(t_ns, [this, &codes] {
        for (std::uint8_t c : codes.make) key(c);
    });
    machine_->schedule(t_ns + KEY_HOLD_MS * pc::NS_PER_MS, [this, &codes] {
        for (std::uint8_t c : codes.release) key(c);
    });
}

std::uint64_t ShowSession::press_scripted(const std::vector<ScriptedKey>& keys, std::uint64_t skipped_ns) {
    std::uint64_t last_release = skipped_ns;
    for (const ScriptedKey& k : keys) {
        const std::uint64_t t = k.t_ms * pc::NS_PER_MS + skipped_ns;
        last_release = std::max(last_release, t + KEY_HOLD_MS * pc::NS_PER_MS);
        press(k.codes, t);
    }
    return last_release;
}

std::uint64_t ShowSession::show_ms() const {
    const std::uint64_t now = machine_->now_ns();
    return (now - std::min(skipped_ns_, now)) / pc::NS_PER_MS;
}

void ShowSession::end(std::uint8_t code) {
    shut_down();
    machine_->end_program(static_cast<std::uint8_t>(code));
}

void ShowSession::begin_showing(std::uint64_t skipped_ns) {
    showing_ = true;
    skipped_ns_ = skipped_ns;
    if (auto* seek = dynamic_cast<SeekClock*>(clock_.get())) seek->go_real();
    if (music_.module) music_.module->hold(false);
    // The front-end's events first: at one time they run before the refresh.
    if (begin_) begin_(skipped_ns);
    if (sampler_) sampler_->start(skipped_ns, *consumer_);
}

int ShowSession::run(std::function<void(std::uint64_t skipped_ns)> begin) {
    pc::Machine& m = *machine_;
    begin_ = std::move(begin);
    pc::boot(m);
    pc::attach(&m);
    player_ = std::make_unique<ResidentPlayer>(m, *music_.song);
    if (!settings_.no_player) player_->make_resident();
    if (consumer_) sampler_ = std::make_unique<RefreshSampler>(m, music_.audible ? music_.module : nullptr);
    // Unheard up to the first order shown.
    if (settings_.start_order > 0 && music_.module) music_.module->hold(true);
    SongEnd song_end;
    player_->set_order_hook([this, &song_end](std::uint8_t order) {
        if (song_end.loops_back(order)) {
            say("the module %s loops back after order %u (to order %u), before order %u where the show ends: "
                "the show ends here\n",
                song_name(music_).c_str(), song_end.after(), unsigned{order}, unsigned{FINALE_ORDER});
            end(EXIT_FAILED);
        }
        if (sampler_) sampler_->set_order(order);
        if (!showing_ && order == settings_.start_order) begin_showing(music_.song->order_began_ns());
    });
    if (settings_.start_order == 0) begin_showing(0);
    const int code = m.run_program(intro_main);
    player_->set_order_hook({});
    if (sampler_) sampler_->end();
    return code;
}
