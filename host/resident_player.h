// The resident module player, standing where the outside player stands: it
// hooks INT 2Fh to answer the presence check, owns its block in conventional
// memory (order byte at 0, control entry at 121h, tick counter at 125h) and
// takes the operation codes 3 (start) and 2 (poll). Other codes are ignored.
#pragma once
#include <cstdint>

#include "host/song.h"
#include "platform/machine.h"

constexpr std::uint16_t PLAYER_SEGMENT = 0x0F00;     // where the player sits resident
constexpr std::uint16_t PLAYER_SIGNATURE_OFFSET = 0; // far address of the block, then ES:DI
constexpr std::uint16_t PLAYER_BLOCK_OFFSET = 0x0010;

class ResidentPlayer {
public:
    ResidentPlayer(pc::Machine& machine, SongSource& song);
    // Hooks INT 2Fh and lays the block out; done once, before the intro runs.
    void make_resident();
    pc::FarPtr block() const { return {PLAYER_BLOCK_OFFSET, PLAYER_SEGMENT}; }
    std::uint32_t polls() const { return polls_; }
    bool started() const { return started_; }

private:
    void multiplex(pc::Regs& regs);
    void control(std::uint16_t code);
    void update_block();

    pc::Machine& machine_;
    SongSource& song_;
    pc::FarPtr previous_multiplex_{};
    std::uint32_t ticks_seen_ = 0;
    std::uint32_t polls_ = 0;
    bool started_ = false;
};
