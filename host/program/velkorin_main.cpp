#include "host/launcher.h"
#include "host/options.h"

int main(int argc, char** argv) {
    LauncherOptions options;
    const int early = parse_options(argc, argv, options);
    if (early >= 0) return early;
    return run_launcher(options);
}
