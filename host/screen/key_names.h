// Keys by the names a person types in a key script (--keys, the page's
// keys=): the names SDL gives the PC keyboard's keys ("Escape", "F1",
// "Keypad 8", "Left", "A", "Left Ctrl"), any case, and the short names esc,
// enter and prtsc. No SDL here: the web build has none.
#pragma once
#include <string_view>

#include "host/screen/key_codes.h"

// False for a name no PC key has.
bool key_codes_by_name(std::string_view name, KeyCodes& make, KeyCodes& release);
