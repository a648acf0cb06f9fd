// 8259 master: priority resolution against the in-service register, the
// acknowledge cycle and the end-of-interrupt commands.
#include "platform/pic.h"

namespace pc {

int Pic::next_deliverable() const {
    // IRQ 0 has the highest priority; anything in service holds itself and below.
    for (std::uint8_t irq = 0; irq < 8; ++irq) {
        if (in_service(irq)) return -1;
        if (requested(irq)) return irq;
    }
    return -1;
}

void Pic::acknowledge(std::uint8_t irq) {
    const auto bit = static_cast<std::uint8_t>(1u << irq);
    requested_ = static_cast<std::uint8_t>(requested_ & ~bit);
    in_service_ = static_cast<std::uint8_t>(in_service_ | bit);
}

void Pic::write_command(std::uint8_t value) {
    if (value == PIC_EOI) {
        // Non-specific EOI ends the highest-priority IRQ in service.
        in_service_ = static_cast<std::uint8_t>(in_service_ & (in_service_ - 1u));
        ++eoi_count_;
    } else if ((value & 0xF8u) == 0x60u) {
        // Specific EOI of IRQ (value & 7).
        in_service_ = static_cast<std::uint8_t>(in_service_ & ~(1u << (value & 7u)));
        ++eoi_count_;
    }
}

}  // namespace pc
