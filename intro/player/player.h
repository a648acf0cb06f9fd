// Binding to the resident module player: the presence check on INT 2Fh, its
// control entry (start, poll) and the order byte of its block. The player
// owns the block; the intro only reads the order and the tick counter.
#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/player_block.h"

constexpr std::uint16_t WARM_UP_TICKS = 25;

struct PlayerBinding {
    pc::FarPtr player_block{};
    bool player_block_set = false;
};
extern PlayerBinding player_binding;

// 1 when the player answers the presence check (player_block is then set).
int player_find();
// Far call of the control entry with one operation code; nothing while unset.
void player_control(std::uint16_t code);
void player_poll();
// Polls until the player's tick counter has reached WARM_UP_TICKS.
void player_warm_up();
// The order byte, zero-extended; 0 while the block is unset.
std::uint16_t player_order();
