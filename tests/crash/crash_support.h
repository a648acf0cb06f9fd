// A booted machine with the intro's fault handlers installed, and the means
// to raise an event at the program's next safe point, answer the report
// with scripted keys and look at its screen while it waits.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "intro/core/lifecycle.h"
#include "intro/core/timer.h"
#include "intro/crash/crash.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

constexpr std::uint8_t SCAN_C = 0x2E, SCAN_T = 0x14, SCAN_SPACE = 0x39, SCAN_ENTER = 0x1C, SCAN_LEFT_SHIFT = 0x2A;

// What one report showed: its 13 lines as the text screen held them while it
// waited (code page 437 bytes, trailing blanks kept to 39 columns).
struct ShownReport {
    std::array<std::string, 13> lines;
    unsigned cursor_row = 0, cursor_column = 0;
};

struct CrashFixture : ::testing::Test {
    GuestMachine g;
    pc::Machine& m = g.machine;
    std::string echo;
    std::vector<ShownReport> shown;

    CrashFixture() {
        reset_intro_state();
        crash_state.crash_exit_hook = shut_down;
        m.set_text_sink([this](std::string_view text) { echo += text; });
        install_fault_handlers();
    }

    std::uint64_t now_ms() { return g.clock.now_ns() / pc::NS_PER_MS; }

    // Keys (make codes; their breaks follow) at t ms.
    void keys_at(std::uint64_t t_ms, std::vector<std::uint8_t> makes) {
        m.schedule(t_ms * pc::NS_PER_MS, [this, makes] {
            for (std::uint8_t c : makes) m.keyboard.receive(c);
            for (auto it = makes.rbegin(); it != makes.rend(); ++it)
                m.keyboard.receive(static_cast<std::uint8_t>(*it | pc::SCAN_BREAK));
        });
    }
    // Keeps the text screen's first 13 rows at t ms.
    void look_at(std::uint64_t t_ms) {
        m.schedule(t_ms * pc::NS_PER_MS, [this] {
            ShownReport report;
            for (unsigned row = 0; row < report.lines.size(); ++row)
                for (unsigned column = 0; column < 39; ++column)
                    report.lines[row] += static_cast<char>(m.memory.read8(pc::TEXT_MEMORY + 2 * (row * 80 + column)));
            report.cursor_column = m.memory.read8(pc::BDA_CURSOR_POSITION);
            report.cursor_row = m.memory.read8(pc::BDA_CURSOR_POSITION + 1);
            shown.push_back(report);
        });
    }
    // Raises event n now; the program's next call into the platform takes it.
    // Returns the exit code if the report ended the program.
    std::optional<int> event(std::uint8_t n) {
        m.raise_cpu_event(n);
        try {
            pc::io_delay();
        } catch (const pc::ProgramExit& exit) {
            return exit.code;
        }
        return std::nullopt;
    }
    // Event n answered by `makes` 100 ms on, its screen looked at after 50 ms.
    std::optional<int> answered_event(std::uint8_t n, std::vector<std::uint8_t> makes) {
        look_at(now_ms() + 50);
        keys_at(now_ms() + 100, std::move(makes));
        return event(n);
    }
};

// A framed line as it stands on the screen.
inline std::string side(const char* content) { return std::string("\xBA") + content + "\xBA"; }
