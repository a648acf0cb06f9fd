// Where the score ends, for the part table and for a host that plans a
// recording by it: the order at which the finale begins, and how long the
// finale runs from there to its last frame.
#pragma once
#include <cstdint>

constexpr std::uint16_t FINALE_ORDER = 37;
constexpr std::uint32_t FINALE_FADE_STEP = 280;  // in 16 ms units of the part clock
// The closing fade after it: 64 steps of two retraces, each taken as 15 ms
// (1/70 s rounded up).
constexpr std::uint32_t FINALE_MS = FINALE_FADE_STEP * 16 + 64 * 2 * 15;
