// Orders 16–23 on black with palette_cool: the centre-piece descends with
// its satellite, the light map slides across it and back, it tumbles, a
// white flash, it ripples like liquid and drifts away, a plate passes, and
// the picture freezes. Eight stages chosen by the part clock.
#pragma once
#include <array>
#include <cstdint>

#include "intro/engine/transform.h"

extern std::array<ObjectInstance, 2> ripple_list;  // centre-piece, satellite
extern std::array<ObjectInstance, 1> plate_list;

struct RippleStage {
    std::int32_t up_to_ms;  // the stage runs while the part clock does not exceed this
    void (*run)(std::uint32_t t);
};
constexpr int RIPPLE_STAGES = 8;
extern const std::array<RippleStage, RIPPLE_STAGES> ripple_stages;
