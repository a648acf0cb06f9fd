// Whether a window manager looks after an SDL window's display.
#pragma once
#include <SDL.h>

// False on an X server without a window manager, where the program has to
// size a full-screen window itself; true elsewhere.
bool window_manager_present(SDL_Window* window);
