// The guest's view of the attached machine.
#include "platform/pc.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/machine.h"
#include "platform/native_faults.h"

namespace pc {

namespace {

Machine* attached = nullptr;

// Addresses already handed out for the program's routines on the attached machine.
struct RoutineCache {
    std::array<std::pair<GuestRoutine, FarPtr>, 64> entries{};
    std::size_t count = 0;
};
RoutineCache routine_cache;

// Brackets one call of the program into the platform: while it lasts, a
// native fault is not the program's.
class InPlatform {
public:
    explicit InPlatform(const void* return_address) : machine_(machine()) {
        machine_.enter_platform(return_address);
    }
    ~InPlatform() { machine_.leave_platform(); }
    InPlatform(const InPlatform&) = delete;
    InPlatform& operator=(const InPlatform&) = delete;
    Machine* operator->() const { return &machine_; }

private:
    Machine& machine_;
};
// The return address shows where a native fault was; wasm has none to give
// (it would need a stack trace on every port access), nor faults to show.
#if PC_NATIVE_FAULTS
#define PC_IN_PLATFORM const InPlatform m(__builtin_return_address(0))
#else
#define PC_IN_PLATFORM const InPlatform m(nullptr)
#endif

}  // namespace

void attach(Machine* m) {
    attached = m;
    routine_cache = RoutineCache{};
}

Machine& machine() {
    if (!attached) {
        std::fputs("pc::machine(): no machine attached\n", stderr);
        std::abort();
    }
    return *attached;
}

std::uint8_t in8(std::uint16_t port) {
    PC_IN_PLATFORM;
    return m->in8(port);
}
void out8(std::uint16_t port, std::uint8_t value) {
    PC_IN_PLATFORM;
    m->out8(port, value);
}
void io_delay() {
    PC_IN_PLATFORM;
    m->out8(IO_DELAY_PORT, 0);
}
void intr(std::uint8_t n, Regs& regs) {
    PC_IN_PLATFORM;
    m->interrupt(n, regs);
}

void far_call(FarPtr target, std::uint16_t stack_arg) {
    PC_IN_PLATFORM;
    Regs regs;
    m->far_call(target, regs, stack_arg);
}

void disable_interrupts() {
    PC_IN_PLATFORM;
    m->disable_interrupts();
}
void enable_interrupts() {
    PC_IN_PLATFORM;
    m->enable_interrupts();
}

Regs& cpu_registers() { return machine().cpu(); }

std::uint8_t* real_pointer(std::uint16_t segment, std::uint16_t offset) {
    return machine().memory.at(FarPtr{offset, segment});
}
std::uint8_t* real_pointer(FarPtr p) { return machine().memory.at(p); }

std::uint8_t* vga_window() {
    Machine& m = machine();
    m.vga.note_video_write();
    return m.memory.at(GRAPHICS_MEMORY);
}

FarPtr code_address(GuestRoutine routine) {
    for (std::size_t i = 0; i < routine_cache.count; ++i)
        if (routine_cache.entries[i].first == routine) return routine_cache.entries[i].second;
    const FarPtr address = machine().register_program_routine([routine](Regs&, std::uint16_t) { routine(); });
    if (routine_cache.count < routine_cache.entries.size())
        routine_cache.entries[routine_cache.count++] = {routine, address};
    return address;
}

}  // namespace pc
