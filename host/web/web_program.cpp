/*
 * Runs the program from options to exit code: parse, make the presenter, run the show, then check
 * standard output. An early code from parsing, help's for instance, exits before any presenter
 * exists.
 */
#include "host/web/web_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/files/say.h"
#include "host/web/web_show.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

void web_main(int argc, char** argv, MakePresenter make_presenter) {
    WebOptions options;
    if (const int early = parse_web_options(argc, argv, options, stdout, stderr); early >= 0) std::exit(early);
    const std::unique_ptr<Presenter> presenter = make_presenter(options);
    int code = run_web_show(options, *presenter);
    // The intro's texts are its output: lost, they fail the run.
    if (const int error = sys::standard_output_error(); error != 0) {
        say("cannot write to standard output: %s\n", std::strerror(error));
        // A failure the show has already reported keeps its own code.
        if (code == 0) code = EXIT_FAILED;
    }
    std::exit(code);
}
