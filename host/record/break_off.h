// A recording broken off by INT, TERM, HUP or QUIT: the signal is only noted, so
// the recorder can stop feeding frames and let ffmpeg close the file.
#pragma once

// Notes these signals from now on (once is enough).
void catch_break_off();
// The signal that arrived, or 0.
int break_off_signal();
