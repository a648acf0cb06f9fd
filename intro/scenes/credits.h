// Orders 30–36 on black with palette_cool: a group of five turning in the
// middle of the view (two copies of the morphing body circling a column of
// three cubes) and over it three credits, each a waving name plate crossing
// the view under its white label word.
#pragma once
#include <array>

#include "intro/engine/transform.h"

extern std::array<ObjectInstance, 5> credits_group_list;
extern std::array<ObjectInstance, 1> credit_list_1;
extern std::array<ObjectInstance, 1> credit_list_2;
extern std::array<ObjectInstance, 1> credit_list_3;
