#include "host/record/break_off.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t noted = 0;

void note(int signal) { noted = signal; }

}  // namespace

void catch_break_off() {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write to ffmpeg goes on after the signal
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

int break_off_signal() { return noted; }
