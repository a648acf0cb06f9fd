// BIOS INT 08h: the time of day in ticks since midnight, and the EOI.
#include "platform/machine.h"
#include "platform/services.h"

namespace pc {

namespace {
constexpr std::uint32_t TICKS_PER_DAY = 0x1800B0;
}

void install_bios_timer(Machine& m) {
    m.memory.set_vector(0x08, m.register_routine([&m](Regs&, std::uint16_t) {
        std::uint32_t ticks = m.memory.read32(BDA_TIMER_TICKS) + 1;
        if (ticks >= TICKS_PER_DAY) {
            ticks = 0;
            m.memory.write8(BDA_TIMER_OVERFLOW, 1);
        }
        m.memory.write32(BDA_TIMER_TICKS, ticks);
        m.out8(PIC_COMMAND_PORT, PIC_EOI);
    }));
}

}  // namespace pc
