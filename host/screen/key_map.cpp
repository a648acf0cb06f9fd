// The set-1 table of the 104/105-key keyboard, indexed by SDL scan code.
#include "host/screen/key_map.h"


#include <cctype>

namespace {

// Sent ahead of the code, on press and release alike, for keys marked extended.
constexpr std::uint8_t EXTENDED = 0xE0;
// Set in the code for a release: 1Eh pressed becomes 9Eh released.
constexpr std::uint8_t BREAK = 0x80;

// Code 0 stands for a key without an entry, which is what the defaults give every slot that
// make_table leaves alone.
struct KeyEntry {
    std::uint8_t code = 0;
    bool extended = false;
};

// Runs at compile time, so the finished table is a constant. Two keys may share a code, but a
// second entry for one scan code would replace the first.
constexpr std::array<KeyEntry, SDL_NUM_SCANCODES> make_table() {
    std::array<KeyEntry, SDL_NUM_SCANCODES> t{};
    const auto key = [&t](SDL_Scancode s, std::uint8_t code, bool extended = false) {
        t[static_cast<std::size_t>(s)] = KeyEntry{code, extended};
    };
    // Letters in SDL's alphabetical order, with their set-1 codes.
    constexpr std::uint8_t LETTERS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // Counts on SDL numbering A to Z without gaps: i = 0 gives A its 1Eh, i = 25 gives Z its 2Ch.
    for (int i = 0; i < 26; ++i) key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), LETTERS[i]);
    // 1 … 9, 0: codes 02h … 0Bh in the same order.
    for (int i = 0; i < 10; ++i) key(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<std::uint8_t>(0x02 + i));
    key(SDL_SCANCODE_ESCAPE, 0x01);
    key(SDL_SCANCODE_MINUS, 0x0C);
    key(SDL_SCANCODE_EQUALS, 0x0D);
    key(SDL_SCANCODE_BACKSPACE, 0x0E);
    key(SDL_SCANCODE_TAB, 0x0F);
    key(SDL_SCANCODE_LEFTBRACKET, 0x1A);
    key(SDL_SCANCODE_RIGHTBRACKET, 0x1B);
    key(SDL_SCANCODE_RETURN, 0x1C);
    key(SDL_SCANCODE_LCTRL, 0x1D);
    key(SDL_SCANCODE_SEMICOLON, 0x27);
    key(SDL_SCANCODE_APOSTROPHE, 0x28);
    key(SDL_SCANCODE_GRAVE, 0x29);
    key(SDL_SCANCODE_LSHIFT, 0x2A);
    key(SDL_SCANCODE_BACKSLASH, 0x2B);
    key(SDL_SCANCODE_NONUSHASH, 0x2B);  // the ISO keyboard's key in the same place
    key(SDL_SCANCODE_COMMA, 0x33);
    key(SDL_SCANCODE_PERIOD, 0x34);
    key(SDL_SCANCODE_SLASH, 0x35);
    key(SDL_SCANCODE_RSHIFT, 0x36);
    key(SDL_SCANCODE_KP_MULTIPLY, 0x37);
    key(SDL_SCANCODE_LALT, 0x38);
    key(SDL_SCANCODE_SPACE, 0x39);
    key(SDL_SCANCODE_CAPSLOCK, 0x3A);
    // F1 to F10 take 3Bh to 44h. The next two codes belong to Num Lock and Scroll Lock, so F11 and
    // F12 have entries of their own further down.
    for (int i = 0; i < 10; ++i) key(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<std::uint8_t>(0x3B + i));
    key(SDL_SCANCODE_NUMLOCKCLEAR, 0x45);
    key(SDL_SCANCODE_SCROLLLOCK, 0x46);
    // The keypad's codes run by rows from the top, with minus and plus in between, so they do not
    // follow the digits and are listed one by one.
    key(SDL_SCANCODE_KP_7, 0x47);
    key(SDL_SCANCODE_KP_8, 0x48);
    key(SDL_SCANCODE_KP_9, 0x49);
    key(SDL_SCANCODE_KP_MINUS, 0x4A);
    key(SDL_SCANCODE_KP_4, 0x4B);
    key(SDL_SCANCODE_KP_5, 0x4C);
    key(SDL_SCANCODE_KP_6, 0x4D);
    key(SDL_SCANCODE_KP_PLUS, 0x4E);
    key(SDL_SCANCODE_KP_1, 0x4F);
    key(SDL_SCANCODE_KP_2, 0x50);
    key(SDL_SCANCODE_KP_3, 0x51);
    key(SDL_SCANCODE_KP_0, 0x52);
    key(SDL_SCANCODE_KP_PERIOD, 0x53);
    key(SDL_SCANCODE_NONUSBACKSLASH, 0x56);
    key(SDL_SCANCODE_F11, 0x57);
    key(SDL_SCANCODE_F12, 0x58);
    // The grey keys: the same codes as their keypad twins behind an E0.
    key(SDL_SCANCODE_KP_ENTER, 0x1C, true);
    key(SDL_SCANCODE_RCTRL, 0x1D, true);
    key(SDL_SCANCODE_KP_DIVIDE, 0x35, true);
    key(SDL_SCANCODE_PRINTSCREEN, 0x37, true);
    key(SDL_SCANCODE_RALT, 0x38, true);
    // Without the prefix this would be the keypad's 7, which has the same 47h; the same holds for
    // the other cursor and editing keys down to Delete.
    key(SDL_SCANCODE_HOME, 0x47, true);
    key(SDL_SCANCODE_UP, 0x48, true);
    key(SDL_SCANCODE_PAGEUP, 0x49, true);
    key(SDL_SCANCODE_LEFT, 0x4B, true);
    key(SDL_SCANCODE_RIGHT, 0x4D, true);
    key(SDL_SCANCODE_END, 0x4F, true);
    key(SDL_SCANCODE_DOWN, 0x50, true);
    key(SDL_SCANCODE_PAGEDOWN, 0x51, true);
    key(SDL_SCANCODE_INSERT, 0x52, true);
    key(SDL_SCANCODE_DELETE, 0x53, true);
    key(SDL_SCANCODE_LGUI, 0x5B, true);
    key(SDL_SCANCODE_RGUI, 0x5C, true);
    key(SDL_SCANCODE_APPLICATION, 0x5D, true);
    return t;
}

constexpr std::array<KeyEntry, SDL_NUM_SCANCODES> KEYS = make_table();

}  // namespace

// Gives the bytes a keyboard would send for one press or release. Most keys come from the table as
// one byte, or two with the prefix: the right arrow gives E0 4D when pressed and E0 CD when
// released. Pause is handled before the table, as its six bytes do not fit one code and a flag. A
// count of 0 means that there is nothing to send.
KeyCodes pc_key_codes(SDL_Scancode key, bool released) {
    KeyCodes out;
    if (key == SDL_SCANCODE_PAUSE) {
        // Pause sends its whole make and release at the press, and nothing after.
        if (!released) out = KeyCodes{{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 6};
        return out;
    }
    // Guards the table index, since an SDL_Scancode can hold numbers outside the table.
    if (key < 0 || key >= SDL_NUM_SCANCODES) return out;
    const KeyEntry entry = KEYS[static_cast<std::size_t>(key)];
    // Keys the table does not list, such as F13, send nothing.
    if (entry.code == 0) return out;
    if (entry.extended) out.bytes[out.count++] = EXTENDED;
    // Only the code carries the release bit; the prefix before it stays E0.
    out.bytes[out.count++] = released ? static_cast<std::uint8_t>(entry.code | BREAK) : entry.code;
    return out;
}
