#include "host/player/resident_player.h"

#include "platform/player_block.h"

namespace {

constexpr std::uint8_t MULTIPLEX_VECTOR = 0x2F;

}  // namespace

ResidentPlayer::ResidentPlayer(pc::Machine& machine, SongSource& song) : machine_(machine), song_(song) {}

void ResidentPlayer::make_resident() {
    pc::Memory& m = machine_.memory;
    const std::uint32_t base = block().linear();
    const pc::FarPtr entry =
        machine_.register_routine([this](pc::Regs&, std::uint16_t code) { control(code); });
    m.write_far(pc::FarPtr{PLAYER_SIGNATURE_OFFSET, PLAYER_SEGMENT}.linear(), block());
    m.write16(base + offsetof(PlayerBlock, control_entry_offset), entry.offset);
    m.write16(base + offsetof(PlayerBlock, control_entry_segment), entry.segment);
    m.write32(base + offsetof(PlayerBlock, player_ticks_low), 0);
    update_block();

    previous_multiplex_ = m.vector(MULTIPLEX_VECTOR);
    m.set_vector(MULTIPLEX_VECTOR,
                 machine_.register_routine([this](pc::Regs& r, std::uint16_t) { multiplex(r); }));
}

void ResidentPlayer::reset() {
    previous_multiplex_ = {};
    ticks_seen_ = 0;
    polls_ = 0;
    safe_points_at_poll_ = 0;
    started_ = false;
    last_order_ = 0;
}

void ResidentPlayer::multiplex(pc::Regs& r) {
    if (r.ax() == PLAYER_QUERY_AX && r.bx() == PLAYER_QUERY_BX && r.cx() == PLAYER_QUERY_CX) {
        r.set_ax(PLAYER_ANSWER_AX);
        r.set_bx(PLAYER_ANSWER_BX);
        r.set_cx(PLAYER_ANSWER_CX);
        r.es = PLAYER_SEGMENT;
        r.set_di(static_cast<std::uint16_t>(PLAYER_SIGNATURE_OFFSET + 4));
        return;
    }
    machine_.far_call(previous_multiplex_, r);  // pushf; call far: chain to the old handler
}

void ResidentPlayer::control(std::uint16_t code) {
    switch (code) {
        case PLAYER_OP_START:
            if (!started_) {
                song_.start(machine_.now_ns());
                started_ = true;
                ticks_seen_ = 0;
                if (start_hook_) start_hook_();
            }
            break;
        case PLAYER_OP_POLL: {
            ++polls_;
            // A poll straight after the last, with no other safe point between
            // (the warm-up's tight loop), that hears no new tick: the guest
            // can see nothing new for a while.
            const bool busy = machine_.safe_points() == safe_points_at_poll_ + 1;
            const std::uint32_t ticks_before = ticks_seen_;
            update_block();
            if (busy && ticks_seen_ == ticks_before) machine_.idle_until(machine_.now_ns() + IDLE_POLL_NS);
            safe_points_at_poll_ = machine_.safe_points();
            break;
        }
        default:
            break;  // unknown codes are ignored
    }
}

// Song ticks that passed since the last poll raise the tick counter; the
// order byte follows the song.
void ResidentPlayer::update_block() {
    pc::Memory& m = machine_.memory;
    const std::uint32_t base = block().linear();
    const SongPosition heard = song_.heard(machine_.now_ns());
    const std::uint32_t counter = m.read32(base + offsetof(PlayerBlock, player_ticks_low));
    m.write32(base + offsetof(PlayerBlock, player_ticks_low), counter + (heard.ticks - ticks_seen_));
    ticks_seen_ = heard.ticks;
    m.write8(base + offsetof(PlayerBlock, order), heard.order);
    if (order_hook_ && heard.order != last_order_) order_hook_(heard.order);
    last_order_ = heard.order;
}
