// Orders 37 on: sixteen spinning cubes laid out as the group's monogram come
// down into the view; then the palette fades to black and the show ends by
// itself, as after Escape.
#pragma once
#include <array>

#include "intro/engine/transform.h"
#include "intro/scenes/score.h"

constexpr int FINALE_OBJECTS = 16;
extern std::array<ObjectInstance, FINALE_OBJECTS> finale_list;
