// The resident module player's side of the bargain with a program that
// uses it: the presence check on INT 2Fh, the operation codes of its control
// entry and the layout of its block. The guest's binding and the host's
// player both keep to it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::uint16_t PLAYER_OP_POLL = 2;
constexpr std::uint16_t PLAYER_OP_START = 3;

// The fields of the block that the intro reads, at their offsets.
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
