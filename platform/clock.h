// The machine's one source of time, in nanoseconds since the machine started.
// Real time follows a monotonic clock. Virtual time is deterministic: it only
// moves when the guest reaches a safe point, by rules that make busy waits end
// and frames fall on exact boundaries.
#pragma once
#include <chrono>
#include <cstdint>

namespace pc {

constexpr std::uint64_t NS_PER_SECOND = 1'000'000'000;
constexpr std::uint64_t NS_PER_MS = 1'000'000;
constexpr std::uint32_t REFRESH_HZ = 70;                  // mode 13h and 03h vertical rate
constexpr std::uint64_t RETRACE_NS = 500'000;             // retrace: first 0.5 ms of each refresh
constexpr std::uint64_t SAFE_POINT_STEP_NS = 1'000;       // virtual time of any other safe point

// ⌊t × hz / 1 s⌋, the periods of an hz clock begun by t (the one at 0
// counted out): split into whole seconds so the product cannot overflow.
constexpr std::uint64_t periods_at(std::uint64_t t_ns, std::uint64_t hz) {
    return t_ns / NS_PER_SECOND * hz + t_ns % NS_PER_SECOND * hz / NS_PER_SECOND;
}

// The monotonic clock of the host, in nanoseconds from an arbitrary start:
// for pacing against the wall, never for the machine's own time.
std::uint64_t steady_ns();

// Start of refresh k and whether t lies inside a vertical retrace.
constexpr std::uint64_t refresh_start(std::uint64_t k) { return k * NS_PER_SECOND / REFRESH_HZ; }
bool in_vertical_retrace(std::uint64_t t_ns);
// First retrace edge (start or end) strictly after t.
std::uint64_t next_retrace_edge(std::uint64_t t_ns);

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t now_ns() = 0;
    virtual bool is_virtual() const = 0;
    // Hooks called by the machine at its safe points; real time ignores them.
    virtual void on_heartbeat() {}      // each read of port 60h
    // Each read of port 3DAh; polling is true when the previous safe point
    // was a read of it too (a wait loop).
    virtual void on_status_read(bool /*polling*/) {}
    virtual void on_safe_point() {}     // every other safe point
    // The guest is in a busy wait that can see nothing new before t: real
    // time sleeps until then, virtual time is not touched.
    virtual void idle_until(std::uint64_t /*t_ns*/) {}
    // A virtual clock stopped with its program is moved on to t (a window
    // holding the end screen keeps the scripted events coming); real time
    // ignores it.
    virtual void move_to(std::uint64_t /*t_ns*/) {}
};

// Not for the web: its sleeps would block the browser's one thread. The web
// front-end runs a VirtualClock and paces it against the audio clock.
class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    std::uint64_t now_ns() override;
    bool is_virtual() const override { return false; }
    void idle_until(std::uint64_t t_ns) override;

private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint32_t fps = 70) : fps_(fps ? fps : 70) {}
    std::uint64_t now_ns() override { return now_; }
    bool is_virtual() const override { return true; }
    void on_heartbeat() override;    // to the next frame boundary at fps
    // A wait loop's reads jump to the next retrace edge; the first read of
    // a loop only steps, so a wait whose condition already holds ends at once.
    void on_status_read(bool polling) override;
    void on_safe_point() override { now_ += SAFE_POINT_STEP_NS; }
    void set(std::uint64_t t_ns) { now_ = t_ns; }
    void move_to(std::uint64_t t_ns) override {
        if (t_ns > now_) now_ = t_ns;
    }
    std::uint32_t fps() const { return fps_; }

private:
    std::uint32_t fps_;
    std::uint64_t now_ = 0;
};

}  // namespace pc
