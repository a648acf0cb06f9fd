// velkorin's messages on standard error: one line each, after "velkorin: ".
#pragma once

// printf's format; the line goes out in one write, so a thread's message
// does not split another's.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
