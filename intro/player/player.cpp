/*
 * Asks over INT 2Fh for the resident player's block and keeps its far address in player_binding,
 * through which the other functions reach the block's fields. player_find must succeed before
 * player_warm_up, which writes to the block at once.
 */
#include "intro/player/player.h"

#include "platform/pc.h"

PlayerBinding player_binding;

namespace {

// The sum is cut to 16 bits, so the address wraps within the block's segment.
std::uint8_t* block_field(std::size_t offset) {
    return pc::real_pointer(player_binding.player_block.segment,
                            static_cast<std::uint16_t>(player_binding.player_block.offset + offset));
}

std::uint16_t read_word(std::size_t offset) {
    const std::uint8_t* p = block_field(offset);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void write_word(std::size_t offset, std::uint16_t value) {
    std::uint8_t* p = block_field(offset);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

int player_find() {
    pc::Regs r;
    r.set_ax(PLAYER_QUERY_AX);
    r.set_bx(PLAYER_QUERY_BX);
    r.set_cx(PLAYER_QUERY_CX);
    r.es = 0;
    r.set_di(0);
    pc::intr(0x2F, r);
    // All three registers must match; otherwise the binding stays as it was.
    if (r.ax() != PLAYER_ANSWER_AX || r.bx() != PLAYER_ANSWER_BX || r.cx() != PLAYER_ANSWER_CX) {
        return 0;
    }
    // The block's far address sits in the four bytes before ES:DI.
    const std::uint8_t* p = pc::real_pointer(r.es, static_cast<std::uint16_t>(r.di() - 4));
    // Low word first: bytes 10 00 34 12 give offset 0010h, segment 1234h.
    player_binding.player_block = pc::FarPtr{static_cast<std::uint16_t>(p[0] | (p[1] << 8)),
                                             static_cast<std::uint16_t>(p[2] | (p[3] << 8))};
    player_binding.player_block_set = true;
    return 1;
}

void player_control(std::uint16_t code) {
    if (!player_binding.player_block_set) return;
    // Read from the block again on every call, not cached.
    const pc::FarPtr entry{read_word(offsetof(PlayerBlock, control_entry_offset)),
                           read_word(offsetof(PlayerBlock, control_entry_segment))};
    pc::far_call(entry, code);
}

void player_poll() { player_control(PLAYER_OP_POLL); }

void player_warm_up() {
    write_word(offsetof(PlayerBlock, player_ticks_low), 0);
    write_word(offsetof(PlayerBlock, player_ticks_high), 0);
    // Polls at least once; only the low word, just zeroed, is compared with 25.
    do {
        player_poll();
    } while (read_word(offsetof(PlayerBlock, player_ticks_low)) < WARM_UP_TICKS);
    // Clears the warm-up ticks so that they don't count later.
    write_word(offsetof(PlayerBlock, player_ticks_low), 0);
    write_word(offsetof(PlayerBlock, player_ticks_high), 0);
}

std::uint16_t player_order() {
    if (!player_binding.player_block_set) return 0;
    return *block_field(offsetof(PlayerBlock, order));
}
