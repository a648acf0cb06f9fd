// Orders 5–15: sixteen objects on key-framed paths over the banded
// background: a compound body of five parts, two mirrored pairs, a flock of
// six and the title's body; then they vanish and a white line wipes the
// view out from the bottom up.
#pragma once
#include <array>

#include "intro/engine/animation.h"
#include "intro/engine/transform.h"

constexpr int FORMATION_OBJECTS = 16;
constexpr int FORMATION_KEY_FRAMES = 5;
constexpr std::uint32_t FORMATION_WIPE_MS = 46'080;

extern std::array<ObjectInstance, FORMATION_OBJECTS> formation_list;
extern const std::array<KeyFrame, FORMATION_KEY_FRAMES * FORMATION_OBJECTS> formation_keys;
