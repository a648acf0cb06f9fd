/*
 * Builds and starts one child process from an argument list and a set of pipe ends. The file
 * actions run in the child in the order they are added, before the program starts, and the
 * attributes give it its own process group. The caller must wait for the returned pid.
 */
#include "host/record/own_group_spawn.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

pid_t spawn_in_own_group(const std::vector<std::string>& args, const std::vector<ChildPipe>& pipes,
                         std::string& error) {
    // argv points into this copy, so it must stay alive and unchanged until the spawn call
    // returns.
    std::vector<std::string> strings = args;
    std::vector<char*> argv;
    for (std::string& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool have_input = false;
    for (const ChildPipe& p : pipes) {
        posix_spawn_file_actions_adddup2(&actions, p.fd, p.as_fd);
        have_input = have_input || p.as_fd == 0;
    }
    if (!have_input) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawn returns the error number itself instead of setting errno.
        error = std::string("cannot start ") + args[0] + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}
