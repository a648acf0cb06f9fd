// Keys by the names a person types in a key script.
#pragma once
#include <SDL_scancode.h>

#include <string>

// A key by name: SDL's key names ("Escape", "F1", "Keypad 8", "Left", "A"),
// any case, and the short names esc, enter and prtsc.
SDL_Scancode key_by_name(const std::string& name);
