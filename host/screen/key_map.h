// The keys of a standard PC keyboard as PC set-1 scan codes: SDL scan codes
// (the key's place on the keyboard, whatever the layout) to make and break
// codes, with the E0 prefix of the extended keys, E0 37 for Print Screen and
// the six-byte make of Pause (which has no break).
#pragma once
#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <string>

// How long a typed key stays down before its break code: a keyboard's short
// hold, for scripted keys and a terminal's keys (which have no release).
constexpr std::uint64_t KEY_HOLD_MS = 80;

struct KeyCodes {
    std::array<std::uint8_t, 6> bytes{};
    std::uint8_t count = 0;  // 0: the PC keyboard has no such key
    const std::uint8_t* begin() const { return bytes.data(); }
    const std::uint8_t* end() const { return bytes.data() + count; }
};

KeyCodes pc_key_codes(SDL_Scancode key, bool released);
