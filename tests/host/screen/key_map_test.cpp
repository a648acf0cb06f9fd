// The keyboard table: set-1 codes of the keys, and what the platform's
// INT 09h makes of them in the BIOS buffer.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/screen/key_map.h"
#include "host/screen/key_names.h"
#include "host/session/key_script.h"
#include "tests/support/guest_machine.h"

namespace {

// Copies the returned code range into a vector, so that whole sequences can be compared, ordered
// in a set and printed by a failing check. A key without a sequence gives an empty vector.
std::vector<std::uint8_t> codes(SDL_Scancode key, bool released) {
    const KeyCodes c = pc_key_codes(key, released);
    return {c.begin(), c.end()};
}

struct KeyCase {
    SDL_Scancode key;
    // Either list may be empty. Pause has a make sequence but sends nothing on release, and a key
    // that a PC keyboard lacks has neither.
    std::vector<std::uint8_t> make, release;
};

// A release is the press with bit 7 set, so A goes from 1Eh to 9Eh. Keys that share a code differ
// by the E0h prefix: keypad 8 sends 48h alone, the up arrow E0h 48h. Pause is the exception, with
// both halves of its six bytes sent on the press.
TEST(KeyMap, GivesTheSetOneCodesOfEachKind) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
        {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x37}, {0xE0, 0xB7}},
        {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        {SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
        {SDL_SCANCODE_APPLICATION, {0xE0, 0x5D}, {0xE0, 0xDD}},
        {SDL_SCANCODE_MUTE, {}, {}},  // not on a PC keyboard
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(codes(c.key, false), c.make) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(codes(c.key, true), c.release) << SDL_GetScancodeName(c.key);
    }
}

// The 104 keys of a US keyboard, by SDL scan code.
std::vector<SDL_Scancode> standard_keyboard() {
    std::vector<SDL_Scancode> keys;
    for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_KP_PERIOD; ++k) {
        // Skipped because a US keyboard has no such key. The range then gives 95 keys, the
        // application key makes 96, and the eight modifiers from left Ctrl to right GUI bring the
        // total to 104.
        if (k != SDL_SCANCODE_NONUSHASH) keys.push_back(static_cast<SDL_Scancode>(k));
    }
    keys.push_back(SDL_SCANCODE_APPLICATION);
    for (int k = SDL_SCANCODE_LCTRL; k <= SDL_SCANCODE_RGUI; ++k) keys.push_back(static_cast<SDL_Scancode>(k));
    return keys;
}

TEST(KeyMap, EveryKeyOfAStandardKeyboardHasItsOwnCode) {
    const std::vector<SDL_Scancode> keys = standard_keyboard();
    // The loops above walk ranges of SDL's enumeration, so this count catches a range that takes
    // in too much or too little before the keys are compared.
    ASSERT_EQ(keys.size(), 104u);
    // Holds whole sequences, not single bytes, so 48h and E0h 48h count as two different codes.
    std::set<std::vector<std::uint8_t>> seen;
    for (SDL_Scancode key : keys) {
        const std::vector<std::uint8_t> make = codes(key, false);
        ASSERT_FALSE(make.empty()) << SDL_GetScancodeName(key);
        EXPECT_TRUE(seen.insert(make).second) << SDL_GetScancodeName(key) << " repeats another key's code";
        // Pause sends no release codes, so the rule below cannot hold for it. Its press has
        // already been checked as present and unique.
        if (key == SDL_SCANCODE_PAUSE) continue;
        // The break is the make with bit 7 set on the last byte.
        std::vector<std::uint8_t> expected = make;
        // Only the last byte changes and the prefix stays: E0h 48h becomes E0h C8h.
        expected.back() |= 0x80;
        EXPECT_EQ(codes(key, true), expected) << SDL_GetScancodeName(key);
    }
}

// One key typed while others are held down. The expected word for plain A, 1E61h, is scan code 1Eh
// with the character 'a' (61h); with Shift held the scan code stays and the character becomes 41h.
struct BiosCase {
    std::vector<SDL_Scancode> held;  // pressed first, in order, released last
    SDL_Scancode key;
    std::uint16_t word;              // what INT 16h reads: scan code << 8 | character
};

TEST(KeyMap, ThePlatformKeyboardHandlerTurnsTheCodesIntoBiosKeys) {
    const BiosCase cases[] = {
        {{}, SDL_SCANCODE_A, 0x1E61},
        {{SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_A, 0x1E41},
        {{SDL_SCANCODE_RSHIFT}, SDL_SCANCODE_1, 0x0221},
        {{}, SDL_SCANCODE_ESCAPE, 0x011B},
        {{}, SDL_SCANCODE_RETURN, 0x1C0D},
        {{}, SDL_SCANCODE_KP_ENTER, 0xE00D},
        {{}, SDL_SCANCODE_UP, 0x48E0},
        {{}, SDL_SCANCODE_KP_8, 0x4800},
        {{}, SDL_SCANCODE_F1, 0x3B00},
        {{SDL_SCANCODE_LCTRL}, SDL_SCANCODE_C, 0x2E03},
        // The extended right Ctrl holds Ctrl as the left one does.
        {{SDL_SCANCODE_RCTRL}, SDL_SCANCODE_C, 0x2E03},
    };
    for (const BiosCase& c : cases) {
        // A new machine for each case, so neither a key left in the buffer nor a modifier still
        // held can reach the next one.
        GuestMachine guest;
        pc::Machine& m = guest.machine;
        // Hands over all bytes of one press or release, then calls safe_point() several times so
        // that the keyboard interrupt is handled before the next key arrives.
        const auto type = [&m](SDL_Scancode key, bool released) {
            for (std::uint8_t b : pc_key_codes(key, released)) m.keyboard.receive(b);
            for (int i = 0; i < 8; ++i) m.safe_point();
        };
        // The modifiers go down first and come up last, because the handler picks the character
        // from the modifiers held at the moment the key is pressed.
        for (SDL_Scancode k : c.held) type(k, false);
        type(c.key, false);
        type(c.key, true);
        for (SDL_Scancode k : c.held) type(k, true);
        pc::Regs regs;
        // Function 01h of INT 16h reports the oldest waiting key in AX without removing it, or
        // sets the zero flag when there is none. A modifier that wrongly left a word of its own
        // would therefore show up here ahead of the key.
        regs.set_ah(0x01);
        m.interrupt(0x16, regs);
        EXPECT_FALSE(regs.zero_flag()) << SDL_GetScancodeName(c.key) << ": no key in the buffer";
        EXPECT_EQ(regs.ax(), c.word) << SDL_GetScancodeName(c.key);
    }
}

TEST(KeyMap, PrintScreenRaisesInterrupt5AndLeavesNoKey) {
    GuestMachine guest;
    pc::Machine& m = guest.machine;
    int calls = 0;
    // Puts a counting routine in place of the interrupt 5 handler, so the test sees each time the
    // keyboard handler raises it.
    m.memory.set_vector(0x05, m.register_routine([&calls](pc::Regs&, std::uint16_t) { ++calls; }));
    for (bool released : {false, true}) {
        for (std::uint8_t b : pc_key_codes(SDL_SCANCODE_PRINTSCREEN, released)) m.keyboard.receive(b);
        for (int i = 0; i < 8; ++i) m.safe_point();
    }
    // One call for a press and a release together: letting go of the key must not raise the
    // interrupt again.
    EXPECT_EQ(calls, 1);
    pc::Regs regs;
    regs.set_ah(0x01);
    m.interrupt(0x16, regs);
    EXPECT_TRUE(regs.zero_flag());
}

// Scripts may use short names such as "esc" and "prtsc" or SDL's own such as "Keypad 5", and the
// case of the letters does not matter.
TEST(KeyScript, NamesAnyKeyOfTheTable) {
    struct Named {
        const char* name;
        std::vector<std::uint8_t> make, release;
    };
    const Named cases[] = {
        {"esc", {0x01}, {0x81}},
        {"ENTER", {0x1C}, {0x9C}},
        {"space", {0x39}, {0xB9}},
        {"prtsc", {0xE0, 0x37}, {0xE0, 0xB7}},
        {"q", {0x10}, {0x90}},
        {"7", {0x08}, {0x88}},
        {"F5", {0x3F}, {0xBF}},
        {"left", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"Keypad 5", {0x4C}, {0xCC}},
    };
    for (const Named& c : cases) {
        const auto sequence = scan_codes_for(c.name);
        ASSERT_TRUE(sequence.has_value()) << c.name;
        EXPECT_EQ(sequence->make, c.make) << c.name;
        EXPECT_EQ(sequence->release, c.release) << c.name;
    }
    // "Mute" is a key SDL knows, but the table has no codes for it, so it is refused just like a
    // word that names no key.
    for (const char* unknown : {"hyper", "", "Mute"}) EXPECT_FALSE(scan_codes_for(unknown).has_value()) << unknown;
}

// The names of key scripts are SDL's, without SDL (the web build has none):
// every key of the keyboard table that SDL names is found by that name, with
// the table's codes, and every name found is one SDL gives the same key.
TEST(KeyScript, TheNamesAreSdlsForEveryKeyOfTheTable) {
    int named = 0;
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto key = static_cast<SDL_Scancode>(k);
        const std::string name = SDL_GetScancodeName(key);
        // Skips numbers without a name, names that SDL resolves to a different key, and keys
        // without codes. For the rest the name leads to exactly one key, so the two lookups can be
        // compared.
        if (name.empty() || SDL_GetScancodeFromName(name.c_str()) != key || codes(key, false).empty()) continue;
        ++named;
        KeyCodes make, release;
        ASSERT_TRUE(key_codes_by_name(name, make, release)) << name;
        EXPECT_EQ(std::vector<std::uint8_t>(make.begin(), make.end()), codes(key, false)) << name;
        EXPECT_EQ(std::vector<std::uint8_t>(release.begin(), release.end()), codes(key, true)) << name;
    }
    // Without this floor the loop could skip every key and the test would still pass.
    EXPECT_GE(named, 100);
    // Names picked by hand, with spaces, a symbol and capitals that vary. They are tested even if
    // the filter above would pass over their keys.
    for (const char* name : {"Escape", "Keypad Enter", "Right GUI", "Pause", "#", "Numlock", "PrintScreen"}) {
        const SDL_Scancode key = SDL_GetScancodeFromName(name);
        ASSERT_NE(key, SDL_SCANCODE_UNKNOWN) << name;
        KeyCodes make, release;
        ASSERT_TRUE(key_codes_by_name(name, make, release)) << name;
        EXPECT_EQ(std::vector<std::uint8_t>(make.begin(), make.end()), codes(key, false)) << name;
    }
}

}  // namespace
