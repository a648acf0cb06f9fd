#include "host/window/key_names.h"

#include <SDL_keyboard.h>

#include <cctype>

SDL_Scancode key_by_name(const std::string& name) {
    std::string key;
    for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "esc") return SDL_SCANCODE_ESCAPE;
    if (key == "enter") return SDL_SCANCODE_RETURN;
    if (key == "prtsc") return SDL_SCANCODE_PRINTSCREEN;
    // The comma separates the keys of a script: it and the full stop have names too.
    if (key == "comma") return SDL_SCANCODE_COMMA;
    if (key == "period") return SDL_SCANCODE_PERIOD;
    // SDL's own names compare without regard to case.
    return SDL_GetScancodeFromName(name.c_str());
}
