// The intro as a program: intro_main runs start-up, the main loop on the
// scenes' part table until Escape or the finale, and the end screen. It ends
// through INT 21h 4Ch and never returns. The end of the score comes with it.
#pragma once
#include "intro/scenes/score.h"

[[noreturn]] void intro_main();
