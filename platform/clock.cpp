// Clock rules: the retrace timing shared by both clocks and the virtual
// clock's steps, which land exactly on frame boundaries and retrace edges.
#include "platform/clock.h"

#include <thread>

namespace pc {

namespace {

// The refresh that t lies in.
std::uint64_t refresh_index(std::uint64_t t_ns) {
    std::uint64_t k = periods_at(t_ns, REFRESH_HZ);
    while (refresh_start(k + 1) <= t_ns) ++k;
    while (refresh_start(k) > t_ns) --k;
    return k;
}

}  // namespace

bool in_vertical_retrace(std::uint64_t t_ns) {
    return t_ns - refresh_start(refresh_index(t_ns)) < RETRACE_NS;
}

std::uint64_t next_retrace_edge(std::uint64_t t_ns) {
    const std::uint64_t k = refresh_index(t_ns);
    const std::uint64_t retrace_end = refresh_start(k) + RETRACE_NS;
    return t_ns < retrace_end ? retrace_end : refresh_start(k + 1);
}

std::uint64_t steady_ns() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint64_t RealClock::now_ns() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void RealClock::idle_until(std::uint64_t t_ns) {
    const std::uint64_t now = now_ns();
    if (t_ns > now) std::this_thread::sleep_for(std::chrono::nanoseconds(t_ns - now));
}

void VirtualClock::on_heartbeat() {
    // Boundary k lies at k * 1e9 / fps; start from the one at or before now.
    std::uint64_t k = periods_at(now_, fps_);
    while (k * NS_PER_SECOND / fps_ <= now_) ++k;
    now_ = k * NS_PER_SECOND / fps_;
}

void VirtualClock::on_status_read(bool polling) {
    now_ = polling ? next_retrace_edge(now_) : now_ + SAFE_POINT_STEP_NS;
}

}  // namespace pc
