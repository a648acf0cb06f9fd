// The engine's sines and arcsines, computed at compile time by their rules.
// Angles are 16-bit with 2048 to the turn; only bits 1–10 count.
#pragma once
#include <array>
#include <cstdint>

namespace trig_detail {

constexpr double PI = 3.14159265358979323846;

// A series good to the last bit of a double, so that the rounding to single
// precision below lands where the machine's sine would.
constexpr double series_sin(double x) {
    while (x > PI) x -= 2 * PI;
    while (x < -PI) x += 2 * PI;
    if (x > PI / 2) x = PI - x;
    if (x < -PI / 2) x = -PI - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

constexpr int floor_to_int(float value) {
    int whole = static_cast<int>(value);
    if (static_cast<float>(whole) > value) --whole;
    return whole;
}

}  // namespace trig_detail

constexpr int SINE_PERIOD = 1024;
constexpr int SINE_ENTRIES = 1285;
constexpr std::uint16_t ANGLE_MASK = 0x7FE;

// One period of amplitude 32768 over 1024 entries, the angle summed in
// single precision by steps of 6.284/1024, then entries 0–260 again so that
// a cosine (the entry 256 further on) is one lookup.
constexpr std::array<std::int16_t, SINE_ENTRIES> make_sine_table() {
    std::array<std::int16_t, SINE_ENTRIES> table{};
    const float step = 6.284f / 1024.0f;
    float theta = 0.0f;
    for (std::size_t i = 0; i < SINE_PERIOD; ++i) {
        const auto s = static_cast<float>(trig_detail::series_sin(static_cast<double>(theta)));
        const int value = trig_detail::floor_to_int(32768.0f * s);
        table[i] = static_cast<std::int16_t>(value > 32767 ? 32767 : value);
        theta += step;
    }
    for (std::size_t i = SINE_PERIOD; i < SINE_ENTRIES; ++i)
        table[i] = table[i - SINE_PERIOD];
    return table;
}
constexpr std::array<std::int16_t, SINE_ENTRIES> sine_table = make_sine_table();

constexpr std::int16_t sine_of(std::uint16_t angle) {
    return sine_table[(angle & ANGLE_MASK) >> 1];
}
constexpr std::int16_t cosine_of(std::uint16_t angle) {
    return sine_table[((angle & ANGLE_MASK) >> 1) + 256];
}

// T[n] = 512/π · asin(n / 256) rounded, for n = −256 … 256, stored from
// n = −256. Rounded to nearest, T[n] counts the half-steps t − ½ whose sine
// lies below n / 256, which needs no arcsine.
constexpr int ARCSINE_RANGE = 256;
constexpr std::array<std::int16_t, 2 * ARCSINE_RANGE + 1> make_arcsine_table() {
    std::array<double, ARCSINE_RANGE> boundary{};
    for (std::size_t t = 1; t <= ARCSINE_RANGE; ++t)
        boundary[t - 1] =
            256.0 * trig_detail::series_sin(trig_detail::PI * (static_cast<double>(t) - 0.5) / 512.0);
    std::array<std::int16_t, 2 * ARCSINE_RANGE + 1> table{};
    std::size_t below = 0;
    for (std::size_t n = 0; n <= ARCSINE_RANGE; ++n) {
        while (below < ARCSINE_RANGE && boundary[below] < static_cast<double>(n)) ++below;
        table[ARCSINE_RANGE + n] = static_cast<std::int16_t>(below);
        table[ARCSINE_RANGE - n] = static_cast<std::int16_t>(-static_cast<int>(below));
    }
    return table;
}
constexpr std::array<std::int16_t, 2 * ARCSINE_RANGE + 1> arcsine_table = make_arcsine_table();

// A component outside −256 … 256 (a vertex normal longer than nominal) reads
// the nearest end.
constexpr std::int16_t arcsine(std::int32_t n) {
    const std::int32_t clamped = n < -ARCSINE_RANGE ? -ARCSINE_RANGE : n > ARCSINE_RANGE ? ARCSINE_RANGE : n;
    return arcsine_table[static_cast<std::size_t>(clamped + ARCSINE_RANGE)];
}
