// Real faults of native code taken as CPU events: which faults are the
// program's, the frame its handler gets, where it resumes, and the ways out.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "platform/native_faults.h"
#include "platform/pc.h"
#include "tests/platform/machine_fixture.h"

namespace pc::testing {
namespace {

TEST(FaultingInstruction, LengthCoversPrefixesOperandAndDisplacement) {
    struct Case {
        std::vector<std::uint8_t> code;
        std::size_t length;
    };
    const Case cases[] = {
        {{0xF7, 0xF1}, 2},                                // div ecx
        {{0x48, 0xF7, 0xF1}, 3},                          // div rcx
        {{0x41, 0xF7, 0xF8}, 3},                          // idiv r8d
        {{0xF6, 0xF3}, 2},                                // div bl
        {{0x66, 0xF7, 0x74, 0x24, 0x08}, 5},              // div word [rsp+8]
        {{0xF7, 0xB4, 0x24, 0x00, 0x01, 0x00, 0x00}, 7},  // div dword [rsp+100h]
        {{0xF7, 0x34, 0x25, 0x10, 0x00, 0x00, 0x00}, 7},  // div dword [10h]
        {{0xF7, 0x35, 0x00, 0x10, 0x00, 0x00}, 6},        // div dword [rip+1000h]
        {{0xF7, 0x3B}, 2},                                // idiv dword [rbx]
        {{0x0F, 0x0B}, 2},                                // ud2
        {{0x0F, 0xB9, 0xC0}, 3},                          // ud1 eax, eax
        {{0x0F, 0xFF, 0x40, 0x08}, 4},                    // ud0 eax, [rax+8]
        {{0xF7, 0xD8}, 0},                                // neg eax: no fault to step over
        {{0xCC}, 0},                                      // int3 stands after itself already
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> code = c.code;
        code.resize(16, 0x90);
        EXPECT_EQ(faulting_instruction_length(code.data()), c.length) << std::hex << int{c.code[0]} << " "
                                                                      << int{c.code[1]};
    }
}

// What the program's handler saw of the fault.
struct Seen {
    int calls = 0;
    Regs regs;
    IretFrame frame;
    std::array<std::uint8_t, 7> code{};
};

Machine* program_machine = nullptr;
Seen seen;
std::uint16_t handler_advance = 0;
std::uint8_t site = 0;
int sites_returned = 0;

void program_runs_its_site() {
    run_fault_site(site);
    ++sites_returned;
}

void program_reaches_a_safe_point() {
    program_machine->safe_point();
    ++sites_returned;
}

class NativeFaults : public MachineTest {
protected:
    NativeFaults() {
        attach(&machine);
        program_machine = &machine;
        seen = Seen{};
        sites_returned = 0;
        handler_advance = 0;
    }
    ~NativeFaults() override {
        program_machine = nullptr;
        attach(nullptr);
    }

    // Puts on vector n a routine of the program that keeps what it finds and
    // moves the saved IP on by handler_advance, as a handler that skips does.
    void program_handler_on(std::uint8_t n) {
        machine.memory.set_vector(n, machine.register_program_routine([this](Regs& regs, std::uint16_t) {
            ++seen.calls;
            seen.regs = regs;
            const std::uint32_t frame = FarPtr{static_cast<std::uint16_t>(regs.esp), regs.ss}.linear();
            seen.frame = IretFrame{machine.memory.read16(frame), machine.memory.read16(frame + 2),
                                   machine.memory.read16(frame + 4)};
            for (std::size_t i = 0; i < seen.code.size(); ++i) {
                seen.code[i] = machine.memory.read8(
                    FarPtr{static_cast<std::uint16_t>(seen.frame.ip + i), seen.frame.cs}.linear());
            }
            machine.memory.write16(frame, static_cast<std::uint16_t>(seen.frame.ip + handler_advance));
        }));
    }
};

TEST_F(NativeFaults, TheProgramsFaultsReachItsHandlerAndResumeAfterTheInstruction) {
    struct Case {
        std::uint8_t n;
        std::uint16_t advance;  // what the handler adds to the saved IP
        std::vector<std::uint8_t> shown;  // the first bytes at the reported CS:IP
    };
    const Case cases[] = {
        {0, 1, {0xF7, 0xF1}},        // the division itself
        {3, 0, {0x5D, 0x5B, 0xC3}},  // after the INT3: the site's epilogue
        {6, 1, {0x0F, 0x0B}},        // the UD2 itself
        {1, 0, {0x90, 0x5D}},        // the trap after the first NOP, trap flag cleared on the way back
    };
    for (const Case& c : cases) {
        seen = Seen{};
        program_handler_on(c.n);
        handler_advance = c.advance;
        site = c.n;
        sites_returned = 0;
        EXPECT_EQ(machine.run_program(program_runs_its_site), 0);
        EXPECT_EQ(sites_returned, 1) << int{c.n} << ": the program went on after its fault";
        EXPECT_EQ(seen.calls, 1) << int{c.n};
        EXPECT_EQ(seen.frame.cs, PROGRAM_CODE_SEGMENT);
        EXPECT_TRUE(std::equal(c.shown.begin(), c.shown.end(), seen.code.begin())) << int{c.n};
        EXPECT_EQ(seen.regs.eax, FAULT_SITE_EAX);
        EXPECT_EQ(seen.regs.ebx, FAULT_SITE_EBX);
        EXPECT_EQ(seen.regs.ecx, FAULT_SITE_ECX);
        EXPECT_EQ(seen.regs.edx, FAULT_SITE_EDX);
        EXPECT_EQ(seen.regs.esi, FAULT_SITE_ESI);
        EXPECT_EQ(seen.regs.edi, FAULT_SITE_EDI);
        EXPECT_EQ(seen.regs.ebp, FAULT_SITE_EBP);
        EXPECT_EQ(seen.regs.esp, PROGRAM_STACK_TOP - 6u) << "SP at the three words the CPU pushed";
        EXPECT_NE(seen.frame.flags & FLAG_INTERRUPT, 0);
    }
}

TEST_F(NativeFaults, RaisedEventsRunARealFaultAsTheProgramsCode) {
    for (const std::uint8_t n : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{6}}) {
        seen = Seen{};
        program_handler_on(n);
        handler_advance = n == 3 ? 0 : 1;
        machine.raise_cpu_event(n);
        EXPECT_EQ(machine.run_program(program_reaches_a_safe_point), 0);
        EXPECT_EQ(seen.calls, 1) << int{n};
        EXPECT_EQ(seen.regs.eax, FAULT_SITE_EAX) << int{n} << ": the registers are the site's";
    }
    // Without a run program there is no native fault: the event comes with the machine's context.
    seen = Seen{};
    program_handler_on(0);
    machine.raise_cpu_event(0);
    machine.safe_point();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.regs.eax, 0u);
}

void program_ends_in_its_fault() {
    run_fault_site(6);
    ++sites_returned;
}

TEST_F(NativeFaults, AnExitFromInsideAFaultJumpsBackToTheRunner) {
    machine.memory.set_vector(6, machine.register_program_routine([this](Regs&, std::uint16_t) {
        ++seen.calls;
        Regs exit;
        exit.set_ax(0x4C05);
        machine.interrupt(0x21, exit);
    }));
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(machine.run_program(program_ends_in_its_fault), 5);
        EXPECT_EQ(sites_returned, 0);
        EXPECT_TRUE(machine.interrupts_enabled());
        EXPECT_FALSE(machine.in_cpu_event());
        EXPECT_EQ(machine.cpu().esp, PROGRAM_STACK_TOP);
    }
    EXPECT_EQ(seen.calls, 2) << "the signal is caught again after the jump";
}

TEST_F(MachineTest, AnExitFromInsideAnyRoutineLeavesInterruptsAsTheProgramHadThem) {
    const FarPtr exits = machine.register_routine([this](Regs&, std::uint16_t) {
        Regs exit;
        exit.set_ax(0x4C01);
        machine.interrupt(0x21, exit);
    });
    machine.memory.set_vector(0x60, exits);
    machine.memory.set_vector(0x08, exits);
    machine.memory.set_vector(0x04, exits);
    const std::function<void()> ways[] = {
        [this] {
            Regs regs;
            machine.interrupt(0x60, regs);
        },
        [this] { run_until(100'000'000); },  // IRQ 0 is due
        [this] { machine.cpu_event(4, Regs{}, FarPtr{}); },
    };
    for (const auto& way : ways) {
        EXPECT_THROW(way(), ProgramExit);
        EXPECT_TRUE(machine.interrupts_enabled());
        EXPECT_FALSE(machine.in_cpu_event());
    }
}

// Faults that are not the program's keep their default action.
void divide_with_no_handler() { run_fault_site(0); }
void fault_in_platform_code() {
    far_call(program_machine->register_routine([](Regs&, std::uint16_t) { run_fault_site(6); }), 0);
}
void breakpoint_on_another_thread() { std::thread([] { run_fault_site(3); }).join(); }
void nested_fault() {
    program_machine->memory.set_vector(6, program_machine->register_program_routine(
                                              [](Regs&, std::uint16_t) { run_fault_site(6); }));
    run_fault_site(6);
}

// The signal's own end; under AddressSanitizer, which takes SIGFPE itself
// before the default action, its report of the fault does as well.
struct DiedOf {
    int signal;
    bool operator()(int status) const {
        if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
#ifdef __SANITIZE_ADDRESS__
        return signal == SIGFPE && WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
        return false;
#endif
    }
};

TEST_F(NativeFaults, OtherFaultsEndTheProcessWhereTheyHappen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(machine.run_program(divide_with_no_handler), DiedOf{SIGFPE}, "");
    program_handler_on(6);
    program_handler_on(3);
    EXPECT_EXIT(machine.run_program(fault_in_platform_code), DiedOf{SIGILL}, "");
    EXPECT_EXIT(machine.run_program(breakpoint_on_another_thread), DiedOf{SIGTRAP}, "");
    EXPECT_EXIT(machine.run_program(nested_fault), DiedOf{SIGILL}, "");
    EXPECT_EXIT(run_fault_site(6), DiedOf{SIGILL}, "") << "outside a run program";
}

}  // namespace
}  // namespace pc::testing
