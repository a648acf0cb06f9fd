// Starting ffmpeg: with an argument list (no shell), standard output on
// /dev/null (it carries only the intro's texts), and in a process group of
// its own, so that a terminal's Ctrl+C reaches velkorin, which then lets
// ffmpeg finish its file.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct ChildPipe {
    int fd;     // ours, the child's end
    int as_fd;  // the descriptor the child sees it as
};

// The child's pid, or -1 with errno's reason in error. Standard input is
// /dev/null unless a pipe is given as descriptor 0.
pid_t spawn_in_own_group(const std::vector<std::string>& args, const std::vector<ChildPipe>& pipes,
                         std::string& error);
