// The emulated PC: memory, the port bus with its devices, the interrupt
// table of native routines, one clock, and the safe points at which time
// moves and interrupts are delivered. The host builds one and attaches it;
// the guest reaches it only through platform/pc.h.
#pragma once
#include <setjmp.h>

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

// Thrown by INT 21h 4Ch to unwind the guest from whatever depth it called it
// (see Machine::end_program for the way out of a native fault).
struct ProgramExit {
    std::uint8_t code;
};

// CPU events are vectors 0–7 (divide error, single step, NMI, breakpoint,
// overflow, bound range, invalid opcode, no coprocessor).
// The three words an interrupt pushes, as its IRET pops them.
struct IretFrame {
    std::uint16_t ip = 0;
    std::uint16_t cs = 0;
    std::uint16_t flags = 0;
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
    // A routine of the program itself (its interrupt handlers): while it
    // runs, the program's code runs, not the platform's.
    FarPtr register_program_routine(Routine routine);
    // Whether vector n names one of the program's routines.
    bool holds_program_routine(std::uint8_t n) const;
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

    // Delivers what is due: scheduled host events, a raised CPU event, then
    // IRQs the PIC lets through.
    void safe_point();
    // The guest is in a busy wait that can see nothing new before t (a
    // status poll before the next retrace edge, a player poll before its next
    // tick): in real time the host sleeps until then, or until an interrupt
    // or a scheduled event falls due sooner, as an emulator's idle detection does.
    void idle_until(std::uint64_t t_ns);

    // The registers the running code holds: the program's own context (its
    // segments and stack pointer) and, inside a CPU event's handler, those
    // of the interrupted code.
    Regs& cpu() { return cpu_; }

    // CPU event n as the CPU takes it: pushes the flags, CS and IP of the
    // interrupted code at S − 2, S − 4 and S − 6 of the program's stack,
    // enters whatever vector n holds with `context`'s general registers and
    // interrupts disabled, and returns the frame as the handler's IRET pops
    // it (interrupts come back as its flags say). While one event is being
    // handled another is not taken: the frame then comes back unchanged.
    IretFrame cpu_event(std::uint8_t n, const Regs& context, FarPtr at);
    // Host side: raises event n. It is taken at the first safe point outside
    // any handler, with the context of that point; one raised while another
    // event is being handled is dropped. Vectors 0, 3 and 6 run a real
    // faulting instruction as the program's code when native faults are
    // caught (see native_faults.h).
    void raise_cpu_event(std::uint8_t n);
    bool in_cpu_event() const { return cpu_event_depth_ != 0; }
    // The code address of the program where it last entered the platform,
    // with the seven bytes found there copied to that address in memory.
    FarPtr program_point();

    // Runs the program on this thread with its native faults caught, until
    // it returns or ends through end_program. Returns its exit code, with
    // the machine back at the program's top level (interrupts enabled,
    // no handler in progress) however it ended.
    int run_program(void (*entry)());
    // Ends the program with code from whatever depth: a throw of ProgramExit,
    // or, from inside a native fault, a jump back to run_program (an
    // exception must not cross a signal frame).
    [[noreturn]] void end_program(std::uint8_t code);
    // The program's calls into the platform bracket themselves with these
    // (platform/pc.cpp): the depth tells the program's code from the
    // platform's and the host's.
    void enter_platform(const void* return_address);
    void leave_platform();
    // Whether the program's own code runs now on a program started by
    // run_program (where a native fault may be taken).
    bool program_code_runs() const { return program_running_ && platform_depth_ == 0; }
    // Whether a native fault for vector n would be taken now.
    bool takes_native_fault(std::uint8_t n) const {
        return program_code_runs() && !in_cpu_event() && holds_program_routine(n);
    }
    // The signal handler's way in: a native fault of the program's code at
    // `code`, taken as CPU event n with the native registers' low halves.
    // Returns how far the handler moved the saved IP.
    std::uint16_t native_fault(std::uint8_t n, const Regs& context, const std::uint8_t* code);

    // Host side.
    // Runs fn at the first safe point at or after time t.
    void schedule(std::uint64_t t_ns, std::function<void()> fn);
    // Moves every scheduled event by delta ns (a jump of the clock that the
    // host's own timing does not make: a seek, a pause), none before 0.
    void shift_events(std::int64_t delta_ns);
    // When the next scheduled event falls due; UINT64_MAX when none is.
    std::uint64_t next_event_ns() const { return events_.empty() ? UINT64_MAX : events_.front().t_ns; }
    // Runs the scheduled events that are due, and nothing else: the host's
    // work while the machine is held still.
    void run_events() { run_due_events(); }
    // The machine as it is switched on, for a program run again from its
    // start: memory cleared, the devices and the registers fresh, no
    // routines; the host's hooks and its scheduled events stay.
    void power_on();

    // Everything of the machine a program's run changes, but its memory,
    // its routines and the host's hooks and events: taken at a main-loop
    // heartbeat and put back at one of a run that registered the same
    // routines, the machine goes on as it went from there.
    struct State {
        Pic pic;
        Pit pit;
        KeyboardController keyboard;
        Vga vga;
        Regs cpu;
        std::array<std::uint8_t, 16> raised{};
        std::size_t raised_count = 0;
        int handler_depth = 0, cpu_event_depth = 0, platform_depth = 0, native_fault_depth = 0;
        bool interrupts_enabled = true;
        bool previous_was_status_read = false;
        bool echo_at_line_start = true;
        std::uint64_t safe_points = 0;
    };
    State state() const;
    void set_state(const State& state);
    // Called at each port 60h read before the clock moves (pacing, front-ends).
    void set_heartbeat_hook(std::function<void()> hook) { heartbeat_hook_ = std::move(hook); }
    // Receives everything printed through the BIOS teletype, as UTF-8, with
    // each line feed as "\n" and carriage returns dropped.
    void set_text_sink(std::function<void(std::string_view)> sink) { text_sink_ = std::move(sink); }
    void emit_text(std::string_view utf8) {
        if (utf8.empty()) return;
        echo_at_line_start_ = utf8.back() == '\n';
        if (text_sink_) text_sink_(utf8);
    }
    // A screen cleared by a mode set begins on a new line of the echo.
    void echo_new_screen() {
        if (!echo_at_line_start_) emit_text("\n");
    }
    std::uint64_t now_ns() { return clock.now_ns(); }
    // Safe points so far: a host routine called twice with one safe point
    // between (its own far call) is being polled in a tight loop.
    std::uint64_t safe_points() const { return safe_points_; }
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
    void deliver_raised_event();
    void push16(std::uint16_t value);
    std::uint16_t pop16();
    // The state of the program's top level, after it ended at any depth.
    void back_at_top_level();
    // Runs the real faulting instruction of event n as the program's code,
    // when native faults are caught and n has one (0, 3, 6).
    bool run_fault_site_for(std::uint8_t n);
    int run_program_body(void (*entry)());

    struct Event {
        std::uint64_t t_ns;
        std::uint64_t order;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        Routine routine;
        bool program;  // the program's own code
    };
    std::deque<RoutineEntry> routines_;  // a deque: routines may register routines while running
    std::vector<Event> events_;  // sorted by (t_ns, order)
    std::uint64_t event_order_ = 0;
    std::function<void()> heartbeat_hook_;
    std::function<void(std::string_view)> text_sink_;
    bool echo_at_line_start_ = true;
    bool interrupts_enabled_ = true;
    Regs cpu_ = program_registers();
    static Regs program_registers();
    // Raised CPU events not yet taken (a few at most; no allocation).
    std::array<std::uint8_t, 16> raised_{};
    std::size_t raised_count_ = 0;
    int handler_depth_ = 0;    // INT, IRQ and CPU event routines in progress
    int cpu_event_depth_ = 0;
    int platform_depth_ = 0;
    int native_fault_depth_ = 0;
    const void* program_return_address_ = nullptr;
    bool program_running_ = false;
    std::uint8_t exit_code_ = 0;
    sigjmp_buf program_end_{};
    bool running_events_ = false;
    bool previous_was_status_read_ = false;
    std::uint64_t safe_points_ = 0;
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
