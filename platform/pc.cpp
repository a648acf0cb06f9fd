// The guest's view of the attached machine.
#include "platform/pc.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/machine.h"

namespace pc {

namespace {

Machine* attached = nullptr;

// Addresses already handed out for the program's routines on the attached machine.
struct RoutineCache {
    std::array<std::pair<GuestRoutine, FarPtr>, 64> entries{};
    std::size_t count = 0;
};
RoutineCache routine_cache;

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

std::uint8_t in8(std::uint16_t port) { return machine().in8(port); }
void out8(std::uint16_t port, std::uint8_t value) { machine().out8(port, value); }
void io_delay() { machine().out8(0x80, 0); }
void intr(std::uint8_t n, Regs& regs) { machine().interrupt(n, regs); }

void far_call(FarPtr target, std::uint16_t stack_arg) {
    Regs regs;
    machine().far_call(target, regs, stack_arg);
}

void disable_interrupts() { machine().disable_interrupts(); }
void enable_interrupts() { machine().enable_interrupts(); }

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
    const FarPtr address = machine().register_routine([routine](Regs&, std::uint16_t) { routine(); });
    if (routine_cache.count < routine_cache.entries.size())
        routine_cache.entries[routine_cache.count++] = {routine, address};
    return address;
}

}  // namespace pc
