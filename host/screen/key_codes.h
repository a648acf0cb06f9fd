// A key's bytes from the keyboard controller, PC set 1: the make code, the
// break code (bit 7 set), an E0h before the extended keys'.
#pragma once
#include <array>
#include <cstdint>

// How long a typed key stays down before its break code: a keyboard's short
// hold, for scripted keys and a terminal's keys (which have no release).
constexpr std::uint64_t KEY_HOLD_MS = 80;

struct KeyCodes {
    std::array<std::uint8_t, 6> bytes{};
    std::uint8_t count = 0;  // 0: the PC keyboard has no such key
    const std::uint8_t* begin() const { return bytes.data(); }
    const std::uint8_t* end() const { return bytes.data() + count; }
};

