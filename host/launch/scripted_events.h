// What the command line schedules on the machine: --keys, --fault and
// --screenshot, their times counted from the first order shown (skipped_ns
// of machine time after the machine started), and the answer to a crash
// report where no key can come.
#pragma once
#include <cstdint>
#include <vector>

#include "host/launch/options.h"
#include "host/session/show_session.h"

// Which of --screenshot's shots were taken, and whether one could not be written.
struct Screenshots {
    std::vector<bool> taken;
    bool failed = false;
};

class ScriptedEvents {
public:
    ScriptedEvents(ShowSession& session, const LauncherOptions& options)
        : session_(session), machine_(session.machine()), options_(options) {}
    // Schedules them all; keys_can_come: a window or a terminal takes keys.
    // done runs once the last scripted key is released.
    void schedule(std::uint64_t skipped_ns, bool keys_can_come, std::function<void()> done);
    // Says which shots the program ended before; true when every shot was written.
    bool report_screenshots(std::uint64_t end_ms) const;

private:
    void schedule_faults(std::uint64_t skipped_ns, bool nobody);
    void schedule_screenshots(std::uint64_t skipped_ns);
    void answer_report(std::uint64_t t_ns);

    ShowSession& session_;
    pc::Machine& machine_;
    const LauncherOptions& options_;
    Screenshots shots_;
    ScanSequence terminate_;
    bool answering_ = false;
};
