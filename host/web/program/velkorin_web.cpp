// velkorin for the web: in a page (--page, the module the page's script
// starts) or under node for the checks.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/files/say.h"
#include "host/web/node_presenter.h"
#include "host/web/page_presenter.h"
#include "host/web/web_show.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

int main(int argc, char** argv) {
    WebOptions options;
    if (const int early = parse_web_options(argc, argv, options, stderr); early >= 0) std::exit(early);
    const auto presenter = options.page ? make_page_presenter() : make_node_presenter(options);
    int code = run_web_show(options, *presenter);
    if (const int error = sys::standard_output_error(); error != 0) {
        say("cannot write to standard output: %s\n", std::strerror(error));
        if (code == 0) code = EXIT_FAILED;
    }
    // Once the show has slept (Asyncify), what main returns is lost: exit
    // gives the code to node and to the page's onExit.
    std::exit(code);
}
