// The process groups a test program starts (a velkorin with its ffmpeg, an
// X server, a tmux server), ended on every way out of the program: by their
// owner when it is done, at exit, and on SIGINT, SIGTERM or SIGHUP, as when
// make check is interrupted. Nothing a test started lives on under init.
//
// Each child is the leader of a group of its own, so that one kill reaches
// whatever it started in turn; a forked one also gets TERM should the test
// program be killed outright. The signal path uses only calls that are safe
// in a signal handler.
#pragma once
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace child_groups {

constexpr std::size_t MOST = 64;
// A TERM lets a recording close its file; KILL follows if it takes longer.
constexpr int GRACE_MS = 5000;
constexpr int POLL_MS = 20;

inline std::array<std::atomic<pid_t>, MOST> groups{};
// The program that keeps the list: a forked child before its exec runs the
// same handlers and must not end its siblings.
inline std::atomic<pid_t> owner{0};

// Whether anything of the group is left, reaping its leader if it is ours.
inline bool alive(pid_t group) {
    waitpid(group, nullptr, WNOHANG);
    return kill(-group, 0) == 0;
}

inline void pause_a_moment() {
    const timespec step{0, POLL_MS * 1'000'000L};
    nanosleep(&step, nullptr);
}

// TERM to each group named by take (which may clear its slot), then KILL
// to those still there after the grace.
template <typename Take>
void end_groups(Take take) {
    std::array<pid_t, MOST> ending{};
    for (std::size_t i = 0; i < MOST; ++i) {
        ending[i] = take(i);
        if (ending[i] > 0) kill(-ending[i], SIGTERM);
    }
    for (int waited = 0; waited < GRACE_MS; waited += POLL_MS) {
        bool any = false;
        for (pid_t& g : ending) {
            if (g > 0 && !alive(g)) g = 0;
            any = any || g > 0;
        }
        if (!any) return;
        pause_a_moment();
    }
    for (pid_t g : ending) {
        if (g > 0) kill(-g, SIGKILL);
    }
    // A leader of ours is reaped; for any other the call returns at once.
    for (pid_t g : ending) {
        if (g > 0) waitpid(g, nullptr, 0);
    }
}

inline void end_all() {
    if (owner.load() != getpid()) return;
    end_groups([](std::size_t i) { return groups[i].exchange(0); });
}

inline void on_break(int signal_number) {
    end_all();
    // Then as the signal would have ended the program, for make and ctest to see.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal_number, &plain, nullptr);
    raise(signal_number);
}

inline void install() {
    static const bool installed = [] {
        owner = getpid();
        struct sigaction action {};
        action.sa_handler = on_break;
        sigemptyset(&action.sa_mask);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
        std::atexit(end_all);
        return true;
    }();
    (void)installed;
}

// A group the caller started (its leader's pid), to be ended on a way out.
inline void add(pid_t group) {
    if (group <= 0) return;
    install();
    for (std::atomic<pid_t>& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

// The group has ended, or its owner waited for it: no longer ours to end.
inline void forget(pid_t group) {
    for (std::atomic<pid_t>& slot : groups) {
        pid_t same = group;
        slot.compare_exchange_strong(same, 0);
    }
}

// Ends one group now, as on a way out, and forgets it.
inline void end(pid_t group) {
    if (group <= 0) return;
    forget(group);
    end_groups([group](std::size_t i) { return i == 0 ? group : 0; });
}

// Holds INT, TERM and HUP from before a child is started until it is on the
// list, so that no break falls in between and leaves it out; the child gets
// the signal mask of before.
class Starting {
public:
    Starting() : parent_(getpid()) {
        install();
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~Starting() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    Starting(const Starting&) = delete;
    Starting& operator=(const Starting&) = delete;

    const sigset_t& before() const { return before_; }
    // In a forked child before its exec: a group of its own, TERM should the
    // test program die without ending it (killed outright, say), and the
    // signals of before.
    void in_child() const {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent_) _exit(126);  // the test program is already gone
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    // In the test program once the child is there, whichever ran first.
    void started(pid_t child) const {
        if (child <= 0) return;
        setpgid(child, child);
        add(child);
    }

private:
    pid_t parent_;
    sigset_t before_;
};

// Forks a child that runs in_child (which execs, or ends with _exit) in a
// group of its own, on the list. Returns its pid, or -1.
template <typename InChild>
pid_t fork_child(InChild in_child) {
    const Starting starting;
    const pid_t pid = fork();
    if (pid == 0) {
        starting.in_child();
        in_child();
        _exit(127);
    }
    starting.started(pid);
    return pid;
}

// posix_spawn in a group of its own, on the list. Returns its pid, or -1.
inline pid_t spawn_child(const char* path, const posix_spawn_file_actions_t* actions, char* const argv[],
                         char* const envp[]) {
    const Starting starting;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &starting.before());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, path, actions, &attributes, argv, envp) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    starting.started(pid);
    return pid;
}

}  // namespace child_groups
