// Idle detection: a busy wait that can see nothing new lets real time sleep
// to the next thing that can change, and no further.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/machine.h"
#include "tests/support/sleeping_clock.h"

namespace {

using namespace pc;

struct Idle : ::testing::Test {
    SleepingClock clock;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>(clock);
    void SetUp() override { boot(*machine); }
    int reads = 0;
    bool in_retrace() {
        ++reads;
        return (machine->in8(INPUT_STATUS_PORT) & STATUS_VERTICAL_RETRACE) != 0;
    }
};

constexpr std::uint64_t MS = 1'000'000;

TEST_F(Idle, AStatusWaitSleepsToEachRetraceEdge) {
    clock.now = 1 * MS;
    while (!in_retrace()) {}  // the fades' wait for the retrace to begin…
    while (in_retrace()) {}   // …and to end
    EXPECT_EQ(reads, 3) << "one read to look, one to each edge";
    EXPECT_EQ(clock.sleeps, (std::vector<std::uint64_t>{refresh_start(1), refresh_start(1) + RETRACE_NS}));
}

TEST_F(Idle, SleepsEndAtTheFirstThingThatCanChange) {
    struct Case {
        const char* name;
        std::uint64_t event_ns;     // a scheduled host event, 0 for none
        std::uint16_t pit_divisor;  // 0: the BIOS rate, 65536 counts (first tick at 54.9 ms)
        bool interrupts;
        bool key_waiting;
        std::vector<std::uint64_t> sleeps;  // asked for a sleep to 40 ms at 2 ms
    };
    const Case cases[] = {
        {"nothing sooner", 0, 0, true, false, {40 * MS}},
        {"an event first", 30 * MS, 0, true, false, {30 * MS}},
        // 11 932 cycles of the 1.193182 MHz input clock: 10.000151 ms.
        {"a timer tick first", 0, 11'932, true, false, {10'000'151}},
        {"a tick while interrupts are off", 0, 11'932, false, false, {40 * MS}},
        {"a key to take", 0, 0, true, true, {}},
    };
    for (const Case& c : cases) {
        clock = SleepingClock{};
        machine = std::make_unique<Machine>(clock);
        boot(*machine);
        if (c.pit_divisor) {
            machine->out8(PIT_CONTROL_PORT, 0x34);
            machine->out8(PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(c.pit_divisor & 0xFF));
            machine->out8(PIT_CHANNEL0_PORT, static_cast<std::uint8_t>(c.pit_divisor >> 8));
        }
        if (c.event_ns) machine->schedule(c.event_ns, [] {});
        if (!c.interrupts) machine->disable_interrupts();
        if (c.key_waiting) machine->keyboard.receive(0x1E);
        clock.now = 2 * MS;
        machine->idle_until(40 * MS);
        EXPECT_EQ(clock.sleeps, c.sleeps) << c.name;
    }
}

TEST_F(Idle, VirtualTimeNeverSleeps) {
    struct NoSleep final : Clock {
        std::uint64_t now_ns() override { return clock.now_ns(); }
        bool is_virtual() const override { return true; }
        void idle_until(std::uint64_t) override { ++sleeps; }
        void on_status_read(bool polling) override { clock.on_status_read(polling); }
        VirtualClock clock;
        int sleeps = 0;
    } virtual_clock;
    auto m = std::make_unique<Machine>(virtual_clock);
    boot(*m);
    for (int i = 0; i < 10; ++i) m->in8(INPUT_STATUS_PORT);
    m->idle_until(40 * MS);
    EXPECT_EQ(virtual_clock.sleeps, 0);
}

}  // namespace
