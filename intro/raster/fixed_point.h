// Wrapping integer arithmetic as the 386 does it. Every narrowing to 16 bits,
// every 32-bit sum or product that may overflow and every signed shift or
// truncating division of the engine and the rasterizer goes through these,
// so no signed overflow happens anywhere else.
#pragma once
#include <cstdint>

// Low 16 bits, read as signed or unsigned.
constexpr std::int16_t wrap16(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}
constexpr std::uint16_t wrap16u(std::int64_t value) {
    return static_cast<std::uint16_t>(value);
}

// Low 32 bits, read as signed.
constexpr std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
constexpr std::int32_t add32(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} + b);
}
constexpr std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} - b);
}
constexpr std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} * b);
}
// value × 2^shift in 32 bits, bits shifted past bit 31 lost.
constexpr std::int32_t shl32(std::int32_t value, int shift) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << shift);
}

// Arithmetic shift right: rounds toward minus infinity, like SAR.
constexpr std::int64_t sar(std::int64_t value, int shift) {
    return value >> shift;
}

// Signed division truncating toward zero, like IDIV; the divisor is never 0
// and the quotient fits its destination wherever this is used.
constexpr std::int64_t trunc_div(std::int64_t dividend, std::int64_t divisor) {
    return dividend / divisor;
}
// The same with 32-bit operands, which the processor divides several times
// faster; the divisor is never −1 where the dividend may be INT32_MIN.
constexpr std::int32_t trunc_div32(std::int32_t dividend, std::int32_t divisor) {
    return dividend / divisor;
}

// The difference of two 16-bit values modulo 65,536 read as signed: the
// shorter way round a 256-wide 8.8 texture.
constexpr std::int16_t diff16(std::uint16_t to, std::uint16_t from) {
    return wrap16(std::int32_t{to} - std::int32_t{from});
}
