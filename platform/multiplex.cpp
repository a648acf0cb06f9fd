// DOS multiplex INT 2Fh: the end of the chain. Resident programs hook the
// vector and pass on what is not theirs; what reaches here is left unanswered.
#include "platform/machine.h"
#include "platform/services.h"

namespace pc {

void install_multiplex(Machine& m) {
    m.memory.set_vector(0x2F, m.register_routine([](Regs&, std::uint16_t) {}));
}

}  // namespace pc
