/*
 * Writes numbers as hex digits over existing text, adding no terminator; each wider writer splits
 * its value and hands the halves to the next narrower one.
 */
#include "intro/crash/crash.h"

namespace {

char hex_digit(unsigned d) { return static_cast<char>(d <= 9 ? '0' + d : 'A' + (d - 10)); }

}  // namespace

void write_hex_byte(char* at, std::uint8_t value) {
    at[0] = hex_digit(value >> 4);
    at[1] = hex_digit(value & 0x0Fu);
}

void write_hex_word(char* at, std::uint16_t value) {
    write_hex_byte(at, static_cast<std::uint8_t>(value >> 8));
    write_hex_byte(at + 2, static_cast<std::uint8_t>(value));
}

void write_hex_dword(char* at, std::uint32_t value) {
    // 12345678h becomes 1234, the untouched blank, then 5678.
    write_hex_word(at, static_cast<std::uint16_t>(value >> 16));
    write_hex_word(at + 5, static_cast<std::uint16_t>(value));
}
