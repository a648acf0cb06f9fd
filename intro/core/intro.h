// Start-up, main loop and shutdown of the intro. intro_main is the program's
// entry: start_up, clear_back_buffer, main_loop, end_show. It ends through
// INT 21h 4Ch and never returns.
#pragma once

[[noreturn]] void intro_main();
void start_up();
void clear_text_screen();
void player_start_up();
void main_loop();
void shut_down();
[[noreturn]] void end_show();
