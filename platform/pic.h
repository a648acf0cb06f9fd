// 8259 interrupt controller, master only (port 20h). An IRQ stays in service
// from its delivery until the non-specific end-of-interrupt (20h to port 20h);
// while it is in service it and every lower-priority IRQ are held.
#pragma once
#include <cstdint>

#include "platform/ports.h"

namespace pc {

constexpr std::uint8_t IRQ_TIMER = 0;
constexpr std::uint8_t IRQ_KEYBOARD = 1;
constexpr std::uint8_t PIC_VECTOR_BASE = 0x08;

class Pic {
public:
    void raise(std::uint8_t irq) { requested_ |= static_cast<std::uint8_t>(1u << irq); }
    bool requested(std::uint8_t irq) const { return (requested_ >> irq) & 1u; }
    bool in_service(std::uint8_t irq) const { return (in_service_ >> irq) & 1u; }
    std::uint8_t in_service_mask() const { return in_service_; }
    // The IRQ that would be delivered now, or -1: the highest-priority request
    // above everything in service.
    int next_deliverable() const;
    // Moves an IRQ from requested to in service (the CPU's acknowledge cycle).
    void acknowledge(std::uint8_t irq);
    void write_command(std::uint8_t value);  // port 20h
    std::uint8_t read_command() const { return in_service_; }
    std::uint32_t eoi_count() const { return eoi_count_; }

private:
    std::uint8_t requested_ = 0;
    std::uint8_t in_service_ = 0;
    std::uint32_t eoi_count_ = 0;
};

}  // namespace pc
