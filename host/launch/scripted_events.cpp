#include "host/launch/scripted_events.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/files/say.h"
#include "host/screen/key_map.h"
#include "host/screen/screenshot.h"

namespace {

// The crash report's terminate key, and how often it is pressed for it: the
// report throws away keys that came before it, so the key comes again until
// the program has ended.
constexpr const char* TERMINATE_KEY = "t";
constexpr std::uint64_t ANSWER_EVERY_NS = 500 * pc::NS_PER_MS;

}  // namespace

void ScriptedEvents::schedule(std::uint64_t skipped_ns, bool keys_can_come, std::function<void()> done) {
    const std::uint64_t script_end = session_.press_scripted(options_.keys, skipped_ns);
    // Scheduled after the last release, so it runs after it at the same time.
    if (!options_.keys.empty()) machine_.schedule(script_end, std::move(done));
    schedule_faults(skipped_ns, !keys_can_come);
    schedule_screenshots(skipped_ns);
}

// Each --fault event raised at its time; the machine takes it at the next
// safe point of the program. nobody: no person can press a key. A key
// pressed at the fault's own time comes before the report, which throws it
// away.
void ScriptedEvents::schedule_faults(std::uint64_t skipped_ns, bool nobody) {
    std::uint64_t last_press_ms = 0;
    for (const ScriptedKey& key : options_.keys) last_press_ms = std::max(last_press_ms, key.t_ms);
    for (const ScriptedFault& fault : options_.faults) {
        const std::uint64_t t = fault.t_ms * pc::NS_PER_MS + skipped_ns;
        const bool no_key_left = options_.keys.empty() || last_press_ms <= fault.t_ms;
        if (nobody && no_key_left && !answering_) {
            answering_ = true;
            terminate_ = *scan_codes_for(TERMINATE_KEY);
            machine_.schedule(t, [fault, after = !options_.keys.empty()] {
                say("--fault %u@%llu: no key can answer the crash report (no --keys%s, no window, no terminal); "
                    "it ends as the terminate key would\n",
                    unsigned{fault.vector}, static_cast<unsigned long long>(fault.t_ms), after ? " after it" : "");
            });
            answer_report(t + ANSWER_EVERY_NS);
        }
        machine_.schedule(t, [this, n = fault.vector] { machine_.raise_cpu_event(n); });
    }
}

void ScriptedEvents::answer_report(std::uint64_t t_ns) {
    session_.press(terminate_, t_ns);
    machine_.schedule(t_ns + ANSWER_EVERY_NS, [this, t_ns] { answer_report(t_ns + ANSWER_EVERY_NS); });
}

void ScriptedEvents::schedule_screenshots(std::uint64_t skipped_ns) {
    shots_.taken.assign(options_.screenshots_ms.size(), false);
    for (std::size_t i = 0; i < options_.screenshots_ms.size(); ++i) {
        const std::uint64_t t = options_.screenshots_ms[i];
        machine_.schedule(t * pc::NS_PER_MS + skipped_ns, [this, i, t] {
            shots_.taken[i] = true;
            if (save_screenshot(machine_, options_.screenshot_dir, t).empty()) {
                say("cannot write the screenshot at %llu ms in %s: %s\n", static_cast<unsigned long long>(t),
                    options_.screenshot_dir.c_str(), std::strerror(errno));
                shots_.failed = true;
            }
        });
    }
}

bool ScriptedEvents::report_screenshots(std::uint64_t end_ms) const {
    std::string missed;
    for (std::size_t i = 0; i < shots_.taken.size(); ++i) {
        if (shots_.taken[i]) continue;
        if (!missed.empty()) missed += ", ";
        missed += std::to_string(options_.screenshots_ms[i]);
    }
    if (!missed.empty()) {
        say("the program ended at %llu ms: no screenshot at %s ms\n", static_cast<unsigned long long>(end_ms),
            missed.c_str());
    }
    return !shots_.failed;
}
