// The resident module player, standing where the outside player stands: it
// hooks INT 2Fh to answer the presence check, owns its block in conventional
// memory (order byte at 0, control entry at 121h, tick counter at 125h) and
// takes the operation codes 3 (start) and 2 (poll). Other codes are ignored.
#pragma once
#include <cstdint>
#include <functional>

#include "host/player/song.h"
#include "platform/machine.h"

constexpr std::uint16_t PLAYER_SEGMENT = 0x0F00;     // where the player sits resident
constexpr std::uint16_t PLAYER_SIGNATURE_OFFSET = 0; // far address of the block, then ES:DI
constexpr std::uint16_t PLAYER_BLOCK_OFFSET = 0x0010;
// A busy poll that hears no new tick lets real time sleep this long: far
// shorter than a tick (20 ms at the usual tempo), so the wait still ends on it.
constexpr std::uint64_t IDLE_POLL_NS = 1'000'000;

class ResidentPlayer {
public:
    ResidentPlayer(pc::Machine& machine, SongSource& song);
    // Hooks INT 2Fh and lays the block out; done once, before the intro runs.
    void make_resident();
    pc::FarPtr block() const { return {PLAYER_BLOCK_OFFSET, PLAYER_SEGMENT}; }
    std::uint32_t polls() const { return polls_; }
    // Called at the poll on which the order byte changes.
    void set_order_hook(std::function<void(std::uint8_t order)> hook) { order_hook_ = std::move(hook); }
    // Called once the start code has started the song.
    void set_start_hook(std::function<void()> hook) { start_hook_ = std::move(hook); }
    // Not resident, not started: for a machine switched on again (the
    // hooks stay).
    void reset();
    // The order byte as last written.
    std::uint8_t order() const { return last_order_; }
    // What a run changes of the player, for a snapshot of the show.
    struct State {
        pc::FarPtr previous_multiplex{};
        std::uint32_t ticks_seen = 0, polls = 0;
        std::uint64_t safe_points_at_poll = 0;
        bool started = false;
        std::uint8_t last_order = 0;
    };
    State state() const {
        return {previous_multiplex_, ticks_seen_, polls_, safe_points_at_poll_, started_, last_order_};
    }
    void set_state(const State& s) {
        previous_multiplex_ = s.previous_multiplex;
        ticks_seen_ = s.ticks_seen;
        polls_ = s.polls;
        safe_points_at_poll_ = s.safe_points_at_poll;
        started_ = s.started;
        last_order_ = s.last_order;
    }

private:
    void multiplex(pc::Regs& regs);
    void control(std::uint16_t code);
    void update_block();

    pc::Machine& machine_;
    SongSource& song_;
    pc::FarPtr previous_multiplex_{};
    std::uint32_t ticks_seen_ = 0;
    std::uint32_t polls_ = 0;
    std::uint64_t safe_points_at_poll_ = 0;
    bool started_ = false;
    std::uint8_t last_order_ = 0;
    std::function<void(std::uint8_t)> order_hook_;
    std::function<void()> start_hook_;
};
