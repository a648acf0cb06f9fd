// Orders 24–29 on black with palette_warm: thirteen bump-mapped cubes turning
// as one body in orbit mode, the twelve small ones pulsing outwards and back,
// sliding in from the left, holding, and sliding out to the right.
#pragma once
#include <array>
#include <cstdint>

#include "intro/engine/transform.h"

constexpr int CLUSTER_OBJECTS = 13;
struct Position {
    std::int16_t x, y, z;
};
extern std::array<ObjectInstance, CLUSTER_OBJECTS> cluster_list;
extern const std::array<Position, CLUSTER_OBJECTS - 1> cluster_rest_positions;

// How far the small cubes are pushed out at part clock t: 0–63, half a sine
// wave every 2,048 ms.
std::int16_t cluster_pulse(std::uint32_t t);
