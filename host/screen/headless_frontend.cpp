/*
 * Paces an unseen show by sleeping on the calling thread: heartbeat sleeps up to the next refresh
 * boundary, held for one refresh's length.
 */
#include <thread>

#include "host/screen/frontend.h"

bool Frontend::held() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(pc::NS_PER_SECOND / pc::REFRESH_HZ));
    return true;
}

namespace {

class HeadlessFrontend final : public Frontend {
public:
    explicit HeadlessFrontend(pc::Machine& machine) : machine_(machine) {}

    void heartbeat() override {
        // Virtual time does not wait for the wall clock.
        if (machine_.clock.is_virtual()) return;
        const std::uint64_t writes = machine_.vga.video_writes();
        if (writes == last_writes_) return;
        last_writes_ = writes;
        const std::uint64_t now = machine_.now_ns();
        const std::uint64_t refresh = pc::NS_PER_SECOND / pc::REFRESH_HZ;
        // The boundary strictly after now: at 70 Hz a refresh is 14,285,714 ns, so 20,000,000
        // gives 28,571,428.
        const std::uint64_t next = (now / refresh + 1) * refresh;
        std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
    }

private:
    pc::Machine& machine_;
    std::uint64_t last_writes_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend(pc::Machine& machine) {
    return std::make_unique<HeadlessFrontend>(machine);
}
