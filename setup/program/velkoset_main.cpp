// velkoset: the setup utility, on the process's own console.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system/standard_handles.h"
#include "platform/exit_codes.h"
#include "setup/dialogue.h"

int main(int argc, char** argv) {
    // errno still holds the cause here, as nothing runs between the failed open and this message.
    // With descriptor 2 closed too, only the exit code tells.
    if (!sys::open_standard_handles()) {
        std::fprintf(stderr, "velkoset: cannot open /dev/null for a closed standard descriptor: %s\n",
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    return velkoset_main(argc, argv, stdin, stdout, stderr);
}
