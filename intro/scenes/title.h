// Orders 0–4: the morphing, light-mapped body turning in front of the banded
// background under the title letterings; posterized, then revealed by a
// white line, then sliding out to the right. Timed by now_ms.
#pragma once
#include <array>

#include "intro/engine/transform.h"

extern std::array<ObjectInstance, 1> title_list;
