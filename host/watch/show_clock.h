// The clock of a show a person can pause, seek and slow down. It is virtual
// while the show runs unseen up to a point it seeks (as fast as the machine
// goes), and for the whole run in virtual time; otherwise it follows the
// wall clock at the chosen speed from where it was, and stands while paused.
#pragma once
#include "platform/clock.h"

class ShowClock final : public pc::Clock {
public:
    ShowClock(bool virtual_run, std::uint32_t fps) : virtual_run_(virtual_run), fps_(fps ? fps : 70), virtual_(fps_) {}

    std::uint64_t now_ns() override {
        if (is_virtual()) return virtual_.now_ns();
        if (paused_) return base_;
        return base_ + static_cast<std::uint64_t>(static_cast<double>(real_.now_ns() - real_at_) * speed_);
    }
    bool is_virtual() const override { return unseen_ || virtual_run_; }
    void on_heartbeat() override {
        if (is_virtual()) virtual_.on_heartbeat();
    }
    void on_status_read(bool polling) override {
        if (is_virtual()) virtual_.on_status_read(polling);
    }
    void on_safe_point() override {
        if (is_virtual()) virtual_.on_safe_point();
    }
    void idle_until(std::uint64_t t_ns) override {
        if (is_virtual() || paused_ || t_ns <= base_) return;
        real_.idle_until(real_at_ + static_cast<std::uint64_t>(static_cast<double>(t_ns - base_) / speed_));
    }
    void move_to(std::uint64_t t_ns) override {
        if (is_virtual() && t_ns > virtual_.now_ns()) virtual_.set(t_ns);
    }

    // From t on, unseen: virtual time until arrive().
    void run_unseen(std::uint64_t t_ns) {
        unseen_ = true;
        virtual_ = pc::VirtualClock(fps_);  // at the show's own frame step, whatever the speed
        virtual_.set(t_ns);
    }
    // Seen again from where the unseen run stopped.
    void arrive() {
        if (!unseen_) return;
        const std::uint64_t t = virtual_.now_ns();
        unseen_ = false;
        rebase(t);
    }
    bool unseen() const { return unseen_; }
    void set_paused(bool paused) {
        if (paused == paused_) return;
        const std::uint64_t t = now_ns();
        paused_ = paused;
        rebase(t);
    }
    bool paused() const { return paused_; }
    // Show time per wall time; in a virtual run, the frame step shrinks or grows.
    void set_speed(double speed) {
        const std::uint64_t t = now_ns();
        speed_ = speed;
        rebase(t);
        if (virtual_run_) {
            virtual_ = pc::VirtualClock(static_cast<std::uint32_t>(fps_ / speed));
            virtual_.set(t);
        }
    }
    double speed() const { return speed_; }
    std::uint32_t fps() const { return fps_; }

private:
    void rebase(std::uint64_t t) {
        base_ = t;
        real_at_ = real_.now_ns();
    }
    bool virtual_run_;
    std::uint32_t fps_;
    pc::VirtualClock virtual_;
    pc::RealClock real_;
    bool unseen_ = false;
    bool paused_ = false;
    double speed_ = 1;
    std::uint64_t base_ = 0;
    std::uint64_t real_at_ = 0;
};
