// The machine: routine addresses, the port bus, safe points with their
// scheduled events and IRQ delivery, and boot.
#include "platform/machine.h"

#include <algorithm>

#include "platform/handler_scope.h"
#include "platform/services.h"

namespace pc {

namespace {

// Reads of a port no device answers give all ones, as an undriven bus does.
constexpr std::uint8_t OPEN_BUS = 0xFF;
constexpr std::uint8_t STATUS_DISPLAY_ENABLE = 0x01;

}  // namespace

Machine::Machine(Clock& clock_) : clock(clock_) {}

Regs Machine::program_registers() {
    Regs regs;
    regs.cs = PROGRAM_CODE_SEGMENT;
    regs.ds = regs.es = PROGRAM_DATA_SEGMENT;
    regs.ss = PROGRAM_STACK_SEGMENT;
    regs.esp = PROGRAM_STACK_TOP;
    regs.flags = FLAG_INTERRUPT;
    return regs;
}

// The offset is the entry's index plus one: the first routine gets ROUTINE_SEGMENT:0001, so offset
// 0 never names one and lookups subtract 1.
FarPtr Machine::register_routine(Routine routine) {
    routines_.push_back({std::move(routine), false});
    return FarPtr{static_cast<std::uint16_t>(routines_.size()), ROUTINE_SEGMENT};
}

FarPtr Machine::register_program_routine(Routine routine) {
    routines_.push_back({std::move(routine), true});
    return FarPtr{static_cast<std::uint16_t>(routines_.size()), ROUTINE_SEGMENT};
}

bool Machine::holds_program_routine(std::uint8_t n) const {
    const FarPtr v = memory.vector(n);
    return v.segment == ROUTINE_SEGMENT && v.offset != 0 && v.offset <= routines_.size() &&
           routines_[v.offset - 1u].program;
}

// A target outside the table leaves regs as they were.
void Machine::call_routine(FarPtr target, Regs& regs, std::uint16_t stack_arg) {
    if (target.segment != ROUTINE_SEGMENT || target.offset == 0 || target.offset > routines_.size())
        return;  // like a bare RETF
    RoutineEntry& entry = routines_[target.offset - 1u];
    // While a routine of the program runs, the program's code runs; any other
    // is the platform's or the host's.
    const DepthAs code(platform_depth_, entry.program ? 0 : platform_depth_ + 1);
    entry.routine(regs, stack_arg);
}

// Unlike interrupt(), this leaves the interrupt flag alone, so IRQs can still arrive inside the
// called routine.
void Machine::far_call(FarPtr target, Regs& regs, std::uint16_t stack_arg) {
    safe_point();
    call_routine(target, regs, stack_arg);
}

void Machine::interrupt(std::uint8_t n, Regs& regs) {
    // Pending IRQs are taken before the flag goes down, and the vector is read only afterwards, so
    // a handler that changes it here is honoured.
    safe_point();
    const HandlerScope iret(interrupts_enabled_, handler_depth_);  // IRET restores the flags
    interrupts_enabled_ = false;
    call_routine(memory.vector(n), regs, 0);
}

std::uint8_t Machine::in8(std::uint16_t port) {
    ++port_reads_[port & PORT_COUNT_MASK];
    switch (port) {
    case KEYBOARD_DATA_PORT:
        // The main loop's heartbeat: the host paces here, then time moves a frame.
        ++safe_points_;
        previous_was_status_read_ = false;
        // The order matters: the hook still sees the old time, then the clock moves, then IRQ 1
        // may latch a new code, which the read below returns.
        if (heartbeat_hook_) heartbeat_hook_();
        clock.on_heartbeat();
        deliver_due();
        return keyboard.data();
    case INPUT_STATUS_PORT:
        ++safe_points_;
        // The flag still describes the safe point before this read. On a virtual clock at 100 ns a
        // first read only steps to 1,100 ns; a second in a row jumps to 500,000 ns, the end of
        // that retrace.
        clock.on_status_read(previous_was_status_read_);
        // A wait loop reads the same status until the next retrace edge.
        if (previous_was_status_read_) idle_until(next_retrace_edge(now_ns()));
        // Set before delivery, because a handler that touches a port clears it again through
        // safe_point(); the next status read then counts as the first of a new loop.
        previous_was_status_read_ = true;
        deliver_due();
        // Display-disabled (bit 0) is set along with vertical retrace.
        return in_vertical_retrace(now_ns())
                   ? static_cast<std::uint8_t>(STATUS_VERTICAL_RETRACE | STATUS_DISPLAY_ENABLE)
                   : 0x00;
    default:
        break;
    }
    // Handlers run before the device is sampled, so the value returned includes whatever they
    // changed.
    safe_point();
    switch (port) {
    case PIC_COMMAND_PORT: return pic.read_command();
    case DAC_WRITE_INDEX_PORT: return vga.dac_write_index();
    case DAC_DATA_PORT: return vga.read_dac_data();
    case CRTC_DATA_PORT: return vga.read_crtc_data();
    default: return OPEN_BUS;
    }
}

void Machine::out8(std::uint16_t port, std::uint8_t value) {
    ++port_writes_[port & PORT_COUNT_MASK];
    // Delivery comes before the write takes effect. An EOI therefore lets the next IRQ through
    // only at a later check, such as the loop in deliver_due() once the handler has returned.
    safe_point();
    switch (port) {
    case PIC_COMMAND_PORT: pic.write_command(value); break;
    case PIT_CONTROL_PORT: pit.write_control(value); break;
    case PIT_CHANNEL0_PORT: pit.write_data(value, now_ns()); break;
    case DAC_READ_INDEX_PORT: vga.read_dac_index(value); break;
    case DAC_WRITE_INDEX_PORT: vga.write_dac_index(value); break;
    case DAC_DATA_PORT: vga.write_dac_data(value); break;
    case CRTC_INDEX_PORT: vga.write_crtc_index(value); break;
    case CRTC_DATA_PORT: vga.write_crtc_data(value); break;
    case IO_DELAY_PORT: break;
    default: break;
    }
}

void Machine::disable_interrupts() {
    // Last chance for pending IRQs: with the flag cleared first they would have to wait until
    // interrupts are enabled again.
    safe_point();
    interrupts_enabled_ = false;
}

void Machine::enable_interrupts() {
    // As after STI, what is pending is taken at once.
    interrupts_enabled_ = true;
    safe_point();
}

void Machine::safe_point() {
    ++safe_points_;
    previous_was_status_read_ = false;
    clock.on_safe_point();
    deliver_due();
}

// Sleeps no further than the first thing that could need service: with t at 14 ms, an event at 10
// ms and a tick at 12 ms, it wakes at 10 ms. The tick counts only while interrupts can deliver it.
void Machine::idle_until(std::uint64_t t_ns) {
    if (clock.is_virtual() || keyboard.has_pending()) return;
    if (!events_.empty()) t_ns = std::min(t_ns, events_.front().t_ns);
    if (interrupts_enabled_) t_ns = std::min(t_ns, pit.next_tick_ns());
    clock.idle_until(t_ns);
}

// Host events go first, since they may queue keys that the loop then delivers. The loop looks
// again after each handler, so a backlog of ticks or keys is worked off one IRQ at a time. Inside
// a handler the flag is off, and a nested call runs only the events.
void Machine::deliver_due() {
    run_due_events();
    if (raised_count_ != 0 && handler_depth_ == 0 && !running_events_) deliver_raised_event();
    while (interrupts_enabled_) {
        if (pit.due_ticks(now_ns()) > 0) pic.raise(IRQ_TIMER);
        if (keyboard.has_pending()) pic.raise(IRQ_KEYBOARD);
        const int irq = pic.next_deliverable();
        if (irq < 0) break;
        deliver_irq(static_cast<std::uint8_t>(irq));
    }
}

void Machine::deliver_irq(std::uint8_t irq) {
    pic.acknowledge(irq);
    if (irq == IRQ_TIMER && pit.due_ticks(now_ns()) > 0) pit.take_tick();
    // One code per IRQ, moved to port 60h before the handler reads it; codes still queued raise
    // the line again in deliver_due().
    if (irq == IRQ_KEYBOARD) keyboard.latch_next();
    // The handler runs with interrupts off; its own port accesses are safe
    // points that therefore deliver nothing until it ends or enables them.
    Regs regs;
    const HandlerScope iret(interrupts_enabled_, handler_depth_);
    interrupts_enabled_ = false;
    call_routine(memory.vector(static_cast<std::uint8_t>(PIC_VECTOR_BASE + irq)), regs, 0);
}

// Keeps events_ sorted by time, then by order of scheduling, so two events for the same instant
// run first come, first served. run_due_events() relies on the earliest being at the front.
void Machine::schedule(std::uint64_t t_ns, std::function<void()> fn) {
    Event event{t_ns, event_order_++, std::move(fn)};
    const auto later = std::upper_bound(
        events_.begin(), events_.end(), event, [](const Event& a, const Event& b) {
            return a.t_ns != b.t_ns ? a.t_ns < b.t_ns : a.order < b.order;
        });
    events_.insert(later, std::move(event));
}

// A common shift keeps the list sorted without a new sort; times that would fall below zero become
// 0, so 3 ms moved by -5 ms is due at once.
void Machine::shift_events(std::int64_t delta_ns) {
    for (Event& e : events_) {
        const std::int64_t t = static_cast<std::int64_t>(e.t_ns) + delta_ns;
        e.t_ns = t < 0 ? 0 : static_cast<std::uint64_t>(t);
    }
}

// Forgets all routines, so every FarPtr handed out earlier is void and the vectors must be set up
// again, as boot() does. Scheduled events and the clock are not touched.
void Machine::power_on() {
    memory.clear();
    pic = Pic{};
    pit = Pit{};
    keyboard = KeyboardController{};
    vga = Vga{};
    routines_.clear();
    raised_count_ = 0;
    interrupts_enabled_ = true;
    previous_was_status_read_ = false;
    cpu_ = program_registers();
    echo_at_line_start_ = true;
}

Machine::State Machine::state() const {
    // The initializers are positional: their order must match the fields of State, and a new field
    // needs its line in set_state() too. Memory, routines and scheduled events are not part of it.
    return State{pic, pit, keyboard, vga, cpu_, raised_, raised_count_, handler_depth_, cpu_event_depth_,
                 platform_depth_, native_fault_depth_, interrupts_enabled_, previous_was_status_read_,
                 echo_at_line_start_, safe_points_};
}

void Machine::set_state(const State& s) {
    pic = s.pic;
    pit = s.pit;
    keyboard = s.keyboard;
    vga = s.vga;
    cpu_ = s.cpu;
    raised_ = s.raised;
    raised_count_ = s.raised_count;
    handler_depth_ = s.handler_depth;
    cpu_event_depth_ = s.cpu_event_depth;
    platform_depth_ = s.platform_depth;
    native_fault_depth_ = s.native_fault_depth;
    interrupts_enabled_ = s.interrupts_enabled;
    previous_was_status_read_ = s.previous_was_status_read;
    echo_at_line_start_ = s.echo_at_line_start;
    safe_points_ = s.safe_points;
}

void Machine::run_due_events() {
    // An event's own calls into the machine are safe points too; they must
    // not start the same events again.
    if (running_events_) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_events_);
    // The time is read anew each round, so an event that moves the clock or schedules another
    // already due has it run in this same loop.
    while (!events_.empty() && events_.front().t_ns <= now_ns()) {
        // Taken out of the list before the call, because fn may itself call schedule() and shift
        // the elements.
        auto fn = std::move(events_.front().fn);
        events_.erase(events_.begin());
        fn();
    }
}

void boot(Machine& machine) {
    const FarPtr return_at_once = machine.register_routine([](Regs&, std::uint16_t) {});
    // Every vector gets a valid target first; the installers below then replace their own. The
    // counter is wider than a byte so that it can reach 256 and end the loop.
    for (unsigned n = 0; n < 256; ++n) machine.memory.set_vector(static_cast<std::uint8_t>(n), return_at_once);
    // INT 05h (Print Screen) keeps the routine that returns at once.
    install_bios_timer(machine);
    install_bios_keyboard(machine);
    install_bios_video(machine);
    install_dos(machine);
    install_multiplex(machine);
    set_video_mode(machine, MODE_TEXT_80X25);
}

}  // namespace pc
