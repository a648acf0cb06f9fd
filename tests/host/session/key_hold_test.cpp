// Live keys' releases held until the machine has read their press from
// port 60h, read by read as the main loop reads it: a tap inside a read is
// held one read more, as the hold cannot tell it from one just before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/session/key_hold.h"
#include "tests/support/guest_machine.h"

namespace {

constexpr std::size_t ESCAPE = 41, UP = 82;  // any two numbers for two keys
const std::vector<std::uint8_t> ESCAPE_MAKE{0x01}, ESCAPE_BREAK{0x81};
const std::vector<std::uint8_t> UP_MAKE{0xE0, 0x48}, UP_BREAK{0xE0, 0xC8};

struct HoldCase {
    const char* name;
    // P and R press and release Escape between reads, U and u the Up arrow;
    // E and e press and release Escape as bytes, D and d the Up arrow; r is
    // a read of port 60h, H a read in whose heartbeat Escape is tapped.
    const char* steps;
    std::vector<std::uint8_t> reads;  // what the reads return
    std::size_t waiting;              // releases still held at the end
    friend std::ostream& operator<<(std::ostream& out, const HoldCase& c) { return out << c.name; }
};

class KeyHoldReads : public ::testing::TestWithParam<HoldCase> {};

TEST_P(KeyHoldReads, TheMainLoopReadsEachPressBeforeItsRelease) {
    const HoldCase c = GetParam();
    GuestMachine guest;
    pc::Machine& machine = guest.machine;
    KeyHold hold(machine);
    bool tap_in_heartbeat = false;
    machine.set_heartbeat_hook([&] {
        hold.deliver();
        if (!tap_in_heartbeat) return;
        tap_in_heartbeat = false;
        hold.press(ESCAPE, ESCAPE_MAKE);
        hold.release(ESCAPE, ESCAPE_BREAK);
    });
    std::vector<std::uint8_t> reads;
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
        case 'P': hold.press(ESCAPE, ESCAPE_MAKE); break;
        case 'R': hold.release(ESCAPE, ESCAPE_BREAK); break;
        case 'U': hold.press(UP, UP_MAKE); break;
        case 'u': hold.release(UP, UP_BREAK); break;
        case 'E': hold.byte(0x01); break;
        case 'e': hold.byte(0x81); break;
        case 'D': for (std::uint8_t b : UP_MAKE) hold.byte(b); break;
        case 'd': for (std::uint8_t b : UP_BREAK) hold.byte(b); break;
        case 'H': tap_in_heartbeat = true; [[fallthrough]];
        case 'r': reads.push_back(machine.in8(pc::KEYBOARD_DATA_PORT)); break;
        default: FAIL() << "no step " << *step;
        }
    }
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(hold.waiting(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, KeyHoldReads,
    ::testing::Values(HoldCase{"TappedBetweenReads", "PRrr", {0x01, 0x81}, 0},
                      HoldCase{"TappedInsideARead", "Hrr", {0x01, 0x01, 0x81}, 0},
                      HoldCase{"HeldOverARead", "PrRr", {0x01, 0x81}, 0},
                      HoldCase{"NotYetRead", "PR", {}, 1},
                      HoldCase{"TappedTwice", "PRPRrr", {0x01, 0x81}, 0},
                      HoldCase{"TappedThenHeld", "PRPrr", {0x01, 0x01}, 0},
                      HoldCase{"AnExtendedKey", "Uurr", {0x48, 0xC8}, 0},
                      HoldCase{"TwoKeysTogether", "PUuRrr", {0x48, 0xC8}, 0},
                      HoldCase{"BytesTappedBetweenReads", "Eerr", {0x01, 0x81}, 0},
                      HoldCase{"ExtendedBytesTapped", "Ddrr", {0x48, 0xC8}, 0},
                      HoldCase{"ExtendedAndPlainBytesApart", "DEedrr", {0x01, 0xC8}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
