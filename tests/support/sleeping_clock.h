// Real time under a test's hand, for idle detection: it stands still, and
// an idle sleep moves it to the sleep's end, so a busy wait ends only if the
// machine sleeps to the right time.
#pragma once
#include <vector>

#include "platform/clock.h"

class SleepingClock final : public pc::Clock {
public:
    std::uint64_t now_ns() override { return now; }
    bool is_virtual() const override { return false; }
    void idle_until(std::uint64_t t_ns) override {
        sleeps.push_back(t_ns);
        if (t_ns > now) now = t_ns;
    }
    std::uint64_t now = 0;
    std::vector<std::uint64_t> sleeps;  // the end of each sleep asked for
};
