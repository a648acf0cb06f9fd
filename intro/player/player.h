// Binding to the resident module player: the presence check on INT 2Fh, its
// control entry (start, poll) and the order byte of its block. The player
// owns the block; the intro only reads the order and the tick counter.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

constexpr std::uint16_t PLAYER_OP_POLL = 2;
constexpr std::uint16_t PLAYER_OP_START = 3;
constexpr std::uint16_t WARM_UP_TICKS = 25;

// The fields of the player's block that the intro uses, at their offsets.
#pragma pack(push, 1)
struct PlayerBlock {
    std::uint8_t order;
    std::uint8_t player_private[0x120];
    std::uint16_t control_entry_offset;
    std::uint16_t control_entry_segment;
    std::uint16_t player_ticks_low;
    std::uint16_t player_ticks_high;
};
#pragma pack(pop)
static_assert(offsetof(PlayerBlock, order) == 0);
static_assert(offsetof(PlayerBlock, control_entry_offset) == 0x121);
static_assert(offsetof(PlayerBlock, player_ticks_low) == 0x125);
static_assert(sizeof(PlayerBlock) == 0x129);

// Presence check: INT 2Fh with these in, these out.
constexpr std::uint16_t PLAYER_QUERY_AX = 0x5654, PLAYER_QUERY_BX = 0x5472, PLAYER_QUERY_CX = 0x6163;
constexpr std::uint16_t PLAYER_ANSWER_AX = 0x0000, PLAYER_ANSWER_BX = 0x3F17, PLAYER_ANSWER_CX = 0x1343;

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
