// The clock of a real-time show that starts at a later order: virtual time
// while the show runs unseen from order 0 up to that order, as fast as the
// machine goes, then real time from where the virtual run stopped.
#pragma once
#include "platform/clock.h"

class SeekClock final : public pc::Clock {
public:
    std::uint64_t now_ns() override {
        return seeking_ ? virtual_.now_ns() : real_base_ + (real_.now_ns() - real_at_switch_);
    }
    bool is_virtual() const override { return seeking_; }
    void on_heartbeat() override {
        if (seeking_) virtual_.on_heartbeat();
    }
    void on_status_read(bool polling) override {
        if (seeking_) virtual_.on_status_read(polling);
    }
    void on_safe_point() override {
        if (seeking_) virtual_.on_safe_point();
    }
    void idle_until(std::uint64_t t_ns) override {
        if (!seeking_ && t_ns > real_base_) real_.idle_until(t_ns - real_base_ + real_at_switch_);
    }
    // From now on the machine's time runs with the wall clock.
    void go_real() {
        if (!seeking_) return;
        real_base_ = virtual_.now_ns();
        real_at_switch_ = real_.now_ns();
        seeking_ = false;
    }

private:
    pc::VirtualClock virtual_;
    pc::RealClock real_;
    bool seeking_ = true;
    std::uint64_t real_base_ = 0;
    std::uint64_t real_at_switch_ = 0;
};
