// A viewer's hold on the show: pause, seek anywhere, the scenes as chapters,
// frame steps and speed, on a show that the host runs on its machine.
//
// A seek is exact: the state after it is the one an unbroken virtual-time run
// has at that show time. A seek forward in a run that has been exact so far
// (virtual time at speed 1) runs on unseen up to the target; any other runs
// the program again from its start, unseen, with its static areas, the
// machine and the song as they were at the first start.
#pragma once
#include <cstdint>
#include <array>
#include <functional>
#include <vector>

#include "host/player/module_song.h"
#include "host/player/resident_player.h"
#include "host/screen/frontend.h"
#include "host/screen/show_controls.h"
#include "host/watch/chapters.h"
#include "host/watch/intro_image.h"
#include "host/watch/show_clock.h"
#include "platform/machine.h"

struct WatchParts {
    pc::Machine& machine;
    ShowClock& clock;
    ResidentPlayer& player;
    SongSource& song;
    ModuleSong* module;  // the module's song; null for the timing-only one
    bool resident;       // the player is made resident for each run
};

class Watch final : public ShowControls {
public:
    explicit Watch(const WatchParts& parts);

    // Before run: where the show begins (ms of show time) and whether it
    // waits there paused. A later start runs unseen up to it.
    void start_at(std::uint64_t ms, bool paused);
    // Or from the first poll that hears this order, as the player reports it.
    void start_at_order(unsigned order, bool paused);
    // The player's order hook: true at the order the show was to start from.
    bool order_heard(std::uint8_t order);
    // While paused: jumps, the host's events come one after another at once
    // (a virtual-time run nobody watches), else in the front-end's time;
    // can_resume, whether a person or a script can still resume the show
    // (else it goes on).
    void set_frontend(Frontend* frontend, bool jumps, std::function<bool()> can_resume) {
        frontend_ = frontend;
        jumps_ = jumps;
        can_resume_ = std::move(can_resume);
    }
    // --verbose: each control and each arrival said on standard error.
    void set_verbose(bool verbose) { verbose_ = verbose; }
    // Called at each arrival at a seek's target (the start point among them).
    void set_arrival_hook(std::function<void()> hook) { arrival_hook_ = std::move(hook); }

    // Runs the program to its end, and again from its start after a seek
    // that needs it; `ended` runs after each end that no seek broke (a
    // window holds the end screen there, and may seek from it). Returns the
    // exit code of the last run.
    int run(void (*entry)(), const std::function<void()>& ended);
    // The main loop's heartbeat: the front-end's while the show is seen,
    // then the seek asked for, or the hold while paused.
    void heartbeat();
    // The show runs unseen now (the front-end shows nothing of it).
    bool unseen() const { return clock_.unseen(); }
    // Run again from its start and not yet at its target: its texts are not the show's.
    bool replaying() const { return replaying_; }

    void seek(std::uint64_t ms) { seek_ns(ms * pc::NS_PER_MS); }
    void seek_ns(std::uint64_t show_ns);
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    // 0.25, 0.5, 1 or 2.
    void set_speed(double speed);
    double speed() const { return speed_; }
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // The show time now (of the frame being drawn), on the clock of seek().
    std::uint64_t show_ms() const { return show_ns() / pc::NS_PER_MS; }
    std::uint64_t show_ns() const;
    const ShowPlan& plan() const { return plan_; }
    // Program runs begun again from the start by seeks.
    unsigned restarts() const { return restarts_; }
    // Snapshots held, and their bytes.
    std::size_t snapshots() const { return snapshots_.size(); }
    std::size_t snapshot_bytes() const { return snapshot_bytes_; }

    void take(ControlKey key) override;
    ShowStatus status() const override;
    bool wants_program() const override { return seek_pending_ && !program_running_; }

private:
    // The whole show at a main-loop heartbeat of an exact run, the first of
    // an order: the intro's static areas, the machine (its memory as the
    // pages that are not zero), the player and the song.
    struct Snapshot {
        std::uint64_t machine_ns = 0;
        std::uint64_t song_start_ns = 0;
        IntroImage intro;
        pc::Machine::State machine;
        std::vector<std::uint32_t> pages;
        std::vector<std::uint8_t> page_bytes;
        ResidentPlayer::State player;
        SongMark song;
        std::uint64_t show_ns() const { return machine_ns - song_start_ns; }
        std::size_t bytes() const { return intro.bytes() + page_bytes.size() + pages.size() * 4 + sizeof *this; }
    };
    void take_snapshot();
    // The latest snapshot before the target that is past show time from, or null.
    const Snapshot* snapshot_for(std::uint64_t target_ns, std::uint64_t from_ns) const;
    void restore(const Snapshot& snapshot);

    static constexpr std::uint64_t NONE = UINT64_MAX;
    static constexpr unsigned NO_ORDER = UINT32_MAX;
    void song_started();
    void restart();
    void go_unseen_to(std::uint64_t show_ns);
    void schedule_arrival();
    void arrive(unsigned id);
    void hold();
    void show_display();
    void tick();
    std::uint64_t frame_start(std::uint64_t t) const;
    // Machine time since the start code, whatever a seek awaits.
    std::uint64_t show_ns_now() const;

    pc::Machine& machine_;
    ShowClock& clock_;
    ResidentPlayer& player_;
    SongSource& song_;
    ModuleSong* module_;
    bool resident_;
    ShowPlan plan_;
    IntroImage image_;
    Frontend* frontend_ = nullptr;
    bool jumps_ = false;
    std::function<bool()> can_resume_;
    std::function<void()> arrival_hook_;

    std::uint64_t song_start_ns_ = NONE;  // machine time of the start code in this run
    std::uint64_t target_ns_ = NONE;      // the seek's target in show time, until arrival
    unsigned start_order_ = NO_ORDER;
    unsigned arrival_ = 0;                // the arrival awaited (a later seek makes an earlier one void)
    std::uint64_t shown_ns_ = 0;          // show time at the heartbeat that showed the last frame
    std::uint64_t frame_began_ns_ = 0;    // machine time at which that frame's refresh began
    bool seek_pending_ = false;           // asked for, not yet begun
    bool program_running_ = false;
    bool replaying_ = false;
    bool events_parked_ = false;
    bool exact_ = true;                   // this run is an unbroken virtual-time run so far
    bool paused_ = false;
    bool pause_at_arrival_ = false;
    bool frame_step_ = false;
    bool muted_ = false;
    double speed_ = 1;
    bool help_ = false;
    std::uint64_t display_until_ns_ = 0;  // steady clock
    unsigned restarts_ = 0;
    bool restored_ = false;
    bool verbose_ = false;  // this run from the start has been put forward to a snapshot
    std::vector<Snapshot> snapshots_;  // by show time
    std::array<bool, 256> have_order_{};
    std::size_t snapshot_bytes_ = 0;
};
