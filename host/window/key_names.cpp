/*
 * Finds a key's scancode by trying three short names on a lower-cased copy and leaving the rest to
 * SDL, which answers SDL_SCANCODE_UNKNOWN for a name it does not have.
 */
#include "host/window/key_names.h"

#include <SDL_keyboard.h>

#include <cctype>

SDL_Scancode key_by_name(const std::string& name) {
    std::string key;
    // tolower is undefined for negative values other than EOF, so a signed char is made unsigned
    // first.
    for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "esc") return SDL_SCANCODE_ESCAPE;
    if (key == "enter") return SDL_SCANCODE_RETURN;
    if (key == "prtsc") return SDL_SCANCODE_PRINTSCREEN;
    // SDL's own names compare without regard to case.
    return SDL_GetScancodeFromName(name.c_str());
}
