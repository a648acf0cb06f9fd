// How a run of either program ends, as its exit code: the intro's own (0 and
// 19, through DOS), and the failures of the programs around it.
#pragma once

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;      // what was asked could not be done: no ffmpeg, a failed recording or
                                    // screenshot, an unusable configuration or module, ORROW.CFG not written
constexpr int EXIT_USAGE = 2;       // a bad command line
constexpr int EXIT_NO_WINDOW = 3;   // --display window or terminal, and it could not be opened
constexpr int EXIT_NO_PLAYER = 19;  // the intro found no resident player

// A run broken off by a signal ends as a shell reports it: 128 + the signal's number.
constexpr int exit_code_for_signal(int signal) { return 128 + signal; }
