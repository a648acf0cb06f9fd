// One show, as every front-end runs it: the machine and its clock, the
// resident player set up from a request, the song's checks, the unseen run
// from order 0 up to the first order shown, the refreshes from there on,
// and the shutdown. A front-end opens the player, builds the machine, wires
// itself to it, then runs the show:
//
//     ShowSession session(settings);
//     if (int code = session.open_player(request); code >= 0) return code;
//     pc::Machine& m = session.build_machine();
//     ... the front-end on m, its checks ...
//     session.open_sound(open_sdl_audio);      // heard in real time only
//     session.sample_refreshes(consumer);       // optional
//     int code = session.run([&](std::uint64_t skipped_ns) { ... });
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/player/player_setup.h"
#include "host/player/resident_player.h"
#include "host/session/key_hold.h"
#include "host/session/key_script.h"
#include "host/session/refresh_sampler.h"
#include "host/watch/show_clock.h"
#include "host/watch/watch.h"
#include "platform/machine.h"

struct SessionSettings {
    bool virtual_time = false;
    std::uint32_t fps = pc::REFRESH_HZ;  // heartbeats a second of virtual time
    unsigned start_order = 0;
    bool no_player = false;  // the intro without its resident player (it ends with 19)
    bool paused = false;     // it begins paused
    bool verbose = false;    // each control said on standard error
};

class ShowSession {
public:
    explicit ShowSession(const SessionSettings& settings);
    ~ShowSession();

    // The machine on its clock, not yet booted, with the player and the
    // viewer's controls over them: front-ends attach to it.
    pc::Machine& build_machine();
    pc::Machine& machine() { return *machine_; }
    // The viewer's hold on the show (after build_machine).
    Watch& watch() { return *watch_; }
    // Where the keys that stand for a viewer's control go (the watch's, or
    // a front-end's over them).
    void set_controls(ShowControls* controls) { controls_ = controls; }

    // --start's TIME, read against the song's scenes (after open_player).
    // Returns -1 to go on, or the exit code with its message printed.
    int set_start(const std::string& time);

    // The song the request names (the timing-only song without the player),
    // checked: it has orders, and reaches the first order shown. No device
    // is opened (request.open_device is left to open_sound). Returns -1 to
    // go on, or the exit code with its message printed.
    int open_player(const PlayerRequest& request);
    // The device to hear the module on (a line says so if there is none).
    void open_sound(const OpenAudioDevice& open_device);
    PlayerSetup& music() { return music_; }
    // How long the shown part lasts in song time, up to the finale's end.
    std::uint64_t show_ns() const;

    // Each refresh from the first order shown goes to consumer.
    void sample_refreshes(RefreshConsumer& consumer) { consumer_ = &consumer; }
    // After the end, the next refresh to the consumer (the last screen held).
    void hold_refresh() {
        if (sampler_) sampler_->next();
    }

    // The one door of keys to the machine: a key byte as the keyboard
    // controller would give it. The bytes of a viewer's control go to the
    // controls instead (but in the crash report, which takes every key).
    void key(std::uint8_t code);
    // Some scripted key has not been pressed yet.
    bool keys_to_come() const { return pressed_ < scripted_; }
    // The door for a person's keys (a window's, a page's): a release waits
    // until the machine has read its press from port 60h, so that a quick
    // tap is seen; scripted keys keep the intro's own rule.
    void live_key(std::uint8_t code);
    // A key pressed at machine time t_ns and released KEY_HOLD_MS later.
    void press(const ScanSequence& codes, std::uint64_t t_ns);
    // Each scripted key at its time from the first order shown; returns when
    // the last is released (skipped_ns without keys).
    std::uint64_t press_scripted(const std::vector<ScriptedKey>& keys, std::uint64_t skipped_ns);

    // Boots, makes the player resident and runs the intro. begin runs once
    // when the first order shown is reached, with the song time skipped to
    // it; the show's times count from there. ended runs after each end of
    // the program by itself (a window holds the end screen there, and may
    // seek from it). Returns the program's exit code.
    int run(std::function<void(std::uint64_t skipped_ns)> begin, const std::function<void()>& ended = [] {});
    // Song time skipped before the first order shown (after begin).
    std::uint64_t skipped_ns() const { return skipped_ns_; }
    // Machine time from the first order shown, in ms.
    std::uint64_t show_ms() const;
    // Ends the intro through its own shutdown, with code.
    void end(std::uint8_t code);

private:
    void begin_showing(std::uint64_t skipped_ns);

    SessionSettings settings_;
    std::uint64_t start_ms_ = 0;
    std::unique_ptr<ShowClock> clock_;
    std::unique_ptr<pc::Machine> machine_;
    PlayerSetup music_;
    std::unique_ptr<ResidentPlayer> player_;
    std::unique_ptr<Watch> watch_;
    ShowControls* controls_ = nullptr;
    // The keyboard's bytes as they come: an E0 prefix, Ctrl and Shift held.
    bool extended_ = false, ctrl_ = false, shift_ = false;
    std::size_t scripted_ = 0, pressed_ = 0;
    std::unique_ptr<RefreshSampler> sampler_;
    std::unique_ptr<KeyHold> live_keys_;
    bool live_keys_due_ = false;  // a check of the held releases is scheduled
    void deliver_live_keys();
    template <typename Pass>
    void scan(std::uint8_t code, Pass pass);
    RefreshConsumer* consumer_ = nullptr;
    std::function<void(std::uint64_t)> begin_;
    bool showing_ = false;
    std::uint64_t skipped_ns_ = 0;
};
