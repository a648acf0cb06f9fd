// The emulated PC: memory, the port bus with its devices, the interrupt
// table of native routines, one clock, and the safe points at which time
// moves and interrupts are delivered. The host builds one and attaches it;
// the guest reaches it only through platform/pc.h.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/regs.h"
#include "platform/vga.h"

namespace pc {

// A native routine reached through a far code address. stack_arg carries the
// one word a far call pushes (the player's operation code); INT routines get 0.
using Routine = std::function<void(Regs& regs, std::uint16_t stack_arg)>;

// Thrown by INT 21h 4Ch to unwind the guest from whatever depth it called it.
struct ProgramExit {
    std::uint8_t code;
};

class Machine {
public:
    explicit Machine(Clock& clock);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory memory;
    Pic pic;
    Pit pit;
    KeyboardController keyboard;
    Vga vga;
    Clock& clock;

    // Code addresses: a far pointer in ROUTINE_SEGMENT that names the routine.
    FarPtr register_routine(Routine routine);
    // Calls the routine at a far address as a far call (safe point first).
    // An address that names no routine does nothing, like a bare RETF.
    void far_call(FarPtr target, Regs& regs, std::uint16_t stack_arg = 0);
    // INT n: looks the vector up in memory and calls what is there, with
    // interrupts disabled for its duration as the CPU does.
    void interrupt(std::uint8_t n, Regs& regs);

    // Port bus (each access is a safe point).
    std::uint8_t in8(std::uint16_t port);
    void out8(std::uint16_t port, std::uint8_t value);

    void disable_interrupts();
    void enable_interrupts();
    bool interrupts_enabled() const { return interrupts_enabled_; }

    // Delivers what is due: scheduled host events, then IRQs the PIC lets through.
    void safe_point();

    // Host side.
    // Runs fn at the first safe point at or after time t.
    void schedule(std::uint64_t t_ns, std::function<void()> fn);
    // Called at each port 60h read before the clock moves (pacing, front-ends).
    void set_heartbeat_hook(std::function<void()> hook) { heartbeat_hook_ = std::move(hook); }
    // Receives everything printed through the BIOS teletype, as UTF-8, with
    // each line feed as "\n" and carriage returns dropped.
    void set_text_sink(std::function<void(std::string_view)> sink) { text_sink_ = std::move(sink); }
    void emit_text(std::string_view utf8) { if (text_sink_) text_sink_(utf8); }
    std::uint64_t now_ns() { return clock.now_ns(); }
    // Accesses of each I/O port (ISA decodes ten address bits), for the
    // front-ends' statistics and the tests.
    static constexpr std::uint16_t PORT_COUNT_MASK = 0x3FF;
    std::uint64_t port_reads(std::uint16_t port) const { return port_reads_[port & PORT_COUNT_MASK]; }
    std::uint64_t port_writes(std::uint16_t port) const { return port_writes_[port & PORT_COUNT_MASK]; }

private:
    // The part of a safe point after the clock has moved.
    void deliver_due();
    void deliver_irq(std::uint8_t irq);
    void run_due_events();
    void call_routine(FarPtr target, Regs& regs, std::uint16_t stack_arg);

    struct Event {
        std::uint64_t t_ns;
        std::uint64_t order;
        std::function<void()> fn;
    };
    std::deque<Routine> routines_;  // a deque: routines may register routines while running
    std::vector<Event> events_;  // sorted by (t_ns, order)
    std::uint64_t event_order_ = 0;
    std::function<void()> heartbeat_hook_;
    std::function<void(std::string_view)> text_sink_;
    bool interrupts_enabled_ = true;
    bool running_events_ = false;
    bool previous_was_status_read_ = false;
    std::array<std::uint64_t, PORT_COUNT_MASK + 1> port_reads_{};
    std::array<std::uint64_t, PORT_COUNT_MASK + 1> port_writes_{};
};

// Installs the BIOS and DOS services into the vector table and sets the
// machine up as a PC is after boot: text mode 03h, cursor at 0,0, every other
// vector on a routine that returns at once.
void boot(Machine& machine);

// The machine the guest's calls go to.
void attach(Machine* machine);
Machine& machine();

}  // namespace pc
