/*
 * Turns a typed key name into the bytes a PC keyboard sends when that key goes down and when it
 * comes up. A single letter or digit is worked out directly, Pause has its bytes written out, and
 * other names are looked up in a table by a scan that ignores case. On success both outputs are
 * overwritten; for an unknown name they are left as they were.
 */
#include "host/screen/key_names.h"

#include <cctype>

namespace {

struct NamedKey {
    const char* name;
    std::uint8_t code;
    // Parts keys that share a code: Keypad 8 and Up are both 0x48, and only Up has the prefix.
    // Rows that leave it out get false.
    bool extended = false;
};

// SDL's names of the keys of host/screen/key_map.cpp's table, with the same codes.
constexpr NamedKey KEYS[] = {
    {"esc", 0x01}, {"enter", 0x1C}, {"prtsc", 0x37, true},
    // The comma separates a script's keys: it and the full stop have names too.
    {"comma", 0x33}, {"period", 0x34},
    {"Escape", 0x01}, {"-", 0x0C}, {"=", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F}, {"[", 0x1A}, {"]", 0x1B},
    {"Return", 0x1C}, {"Left Ctrl", 0x1D}, {";", 0x27}, {"'", 0x28}, {"`", 0x29}, {"Left Shift", 0x2A},
    {"\\", 0x2B}, {"#", 0x2B}, {",", 0x33}, {".", 0x34}, {"/", 0x35}, {"Right Shift", 0x36},
    {"Keypad *", 0x37}, {"Left Alt", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
    {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"Numlock", 0x45}, {"ScrollLock", 0x46},
    {"Keypad 7", 0x47}, {"Keypad 8", 0x48}, {"Keypad 9", 0x49}, {"Keypad -", 0x4A}, {"Keypad 4", 0x4B},
    {"Keypad 5", 0x4C}, {"Keypad 6", 0x4D}, {"Keypad +", 0x4E}, {"Keypad 1", 0x4F}, {"Keypad 2", 0x50},
    {"Keypad 3", 0x51}, {"Keypad 0", 0x52}, {"Keypad .", 0x53}, {"F11", 0x57}, {"F12", 0x58},
    {"Keypad Enter", 0x1C, true}, {"Right Ctrl", 0x1D, true}, {"Keypad /", 0x35, true},
    {"PrintScreen", 0x37, true}, {"Right Alt", 0x38, true}, {"Home", 0x47, true}, {"Up", 0x48, true},
    {"PageUp", 0x49, true}, {"Left", 0x4B, true}, {"Right", 0x4D, true}, {"End", 0x4F, true},
    {"Down", 0x50, true}, {"PageDown", 0x51, true}, {"Insert", 0x52, true}, {"Delete", 0x53, true},
    {"Left GUI", 0x5B, true}, {"Right GUI", 0x5C, true}, {"Application", 0x5D, true},
};

// The letters A to Z and the digits 1 to 9, 0, in the codes' order of the keyboard's rows.
constexpr std::uint8_t LETTERS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which a byte above 0x7F can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Set 1 marks a release by bit 7 of the code, with the prefix repeated: Left (0x4B, extended)
// makes E0 4B and releases E0 CB. Both outputs are cleared first, so the counts start from zero
// when the caller reuses them.
void fill(std::uint8_t code, bool extended, KeyCodes& make, KeyCodes& release) {
    make = {};
    release = {};
    if (extended) {
        make.bytes[make.count++] = 0xE0;
        release.bytes[release.count++] = 0xE0;
    }
    make.bytes[make.count++] = code;
    release.bytes[release.count++] = static_cast<std::uint8_t>(code | 0x80);
}

}  // namespace

bool key_codes_by_name(std::string_view name, KeyCodes& make, KeyCodes& release) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') {
            fill(LETTERS[c - 'A'], false, make, release);
            return true;
        }
        if (c >= '1' && c <= '9') {
            // 1 to 9 run from 0x02 to 0x0A, so '3' gives 0x04; 0 comes after 9 on the keyboard and
            // needs its own case below.
            fill(static_cast<std::uint8_t>(0x02 + (c - '1')), false, make, release);
            return true;
        }
        if (c == '0') {
            fill(0x0B, false, make, release);
            return true;
        }
    }
    if (same_name(name, "Pause")) {
        // Pause sends its whole make and release at the press, and nothing after.
        make = KeyCodes{{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 6};
        release = {};
        return true;
    }
    // Single characters that are neither letters nor digits, such as "[" or ";", also end up here.
    for (const NamedKey& key : KEYS) {
        if (same_name(name, key.name)) {
            fill(key.code, key.extended, make, release);
            return true;
        }
    }
    return false;
}
