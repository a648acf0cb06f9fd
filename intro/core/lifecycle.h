// Start-up, main loop and shutdown of the intro; the program's entry that
// runs them on the scenes is intro_main (intro/show). end_show ends through
// INT 21h 4Ch and never returns.
#pragma once
#include "intro/core/timeline.h"

void start_up();
void clear_text_screen();
void player_start_up();
// Steps through the table until Escape.
void main_loop(const PartTable& table);
void shut_down();
[[noreturn]] void end_show();
