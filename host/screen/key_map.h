// The keys of a standard PC keyboard as PC set-1 scan codes: SDL scan codes
// (the key's place on the keyboard, whatever the layout) to make and break
// codes, with the E0 prefix of the extended keys, E0 37 for Print Screen and
// the six-byte make of Pause (which has no break).
#pragma once
#include <SDL_scancode.h>

#include "host/screen/key_codes.h"

KeyCodes pc_key_codes(SDL_Scancode key, bool released);
