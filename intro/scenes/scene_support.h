// What the scenes share: instances placed by model number, the low-16-bit
// store of the clocks' results into instance fields, and the signed 32-bit
// reading of the part clock that every threshold uses.
#pragma once
#include <cstdint>

#include "intro/core/timeline.h"
#include "intro/engine/transform.h"

// An instance of model n (1–16) with its stored position and angles.
constexpr ObjectInstance place(int model_number, std::uint16_t mode, std::int16_t x, std::int16_t y,
                               std::int16_t z, std::uint16_t angle_x, std::uint16_t angle_y,
                               std::uint16_t angle_z) {
    ObjectInstance o = instance_of(model(model_number), mode);
    o.x = x;
    o.y = y;
    o.z = z;
    o.angle_x = angle_x;
    o.angle_y = angle_y;
    o.angle_z = angle_z;
    return o;
}

// The same, morphing towards the model's target.
constexpr ObjectInstance morphing(ObjectInstance o, int model_number, std::uint8_t phase, std::uint8_t shift) {
    o.morph_target = model(model_number).morph_target;
    o.morph_phase = phase;
    o.morph_shift = shift;
    return o;
}

constexpr std::uint16_t tint_mode(std::uint8_t tint) {
    return static_cast<std::uint16_t>(DRAW_TINT | (tint & 0xF0));
}

// Low 16 bits of a 32-bit result, for the 16-bit fields.
constexpr std::uint16_t low16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }
constexpr std::int16_t low16s(std::uint32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// The part clock as the thresholds compare it: a signed 32-bit number.
inline std::int32_t part_clock_signed() { return static_cast<std::int32_t>(frame_clock.part_clock_ms); }
