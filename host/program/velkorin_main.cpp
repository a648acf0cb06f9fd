#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/launch/launcher.h"
#include "host/files/say.h"
#include "host/launch/options.h"
#include "system/standard_handles.h"

int main(int argc, char** argv) {
    if (!sys::open_standard_handles()) {
        say("cannot open /dev/null for a closed standard descriptor: %s\n",
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    // A reader gone from a pipe on standard output is a failed write, reported
    // as one (exit 1 with the reason), not a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    LauncherOptions options;
    const int early = parse_options(argc, argv, options);
    if (early >= 0) return early;
    const int code = run_launcher(options);
    sys::end_terminal_line();
    // The intro's texts are its output: lost, they fail the run.
    if (const int error = sys::standard_output_error(); error != 0) {
        say("cannot write to standard output: %s\n", std::strerror(error));
        return code != 0 ? code : EXIT_FAILED;
    }
    return code;
}
