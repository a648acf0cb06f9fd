// What the resident player plays. A song source tells the player, from the
// machine's time, which order it is at and how many 20 ms song ticks have
// passed since the start code.
#pragma once
#include <cstdint>

class SongSource {
public:
    virtual ~SongSource() = default;
    virtual void start(std::uint64_t now_ns) = 0;
    // Song ticks played since start (0 before it).
    virtual std::uint32_t song_ticks(std::uint64_t now_ns) const = 0;
    virtual std::uint8_t order(std::uint64_t now_ns) const = 0;
};

constexpr std::uint64_t SONG_TICK_NS = 20'000'000;

// A song of silent orders of equal length, from start_order up to 255 and
// round again from 0, as a looping module would.
class TimingSong final : public SongSource {
public:
    TimingSong(std::uint32_t order_ms, std::uint8_t start_order)
        : order_ms_(order_ms ? order_ms : 1), start_order_(start_order) {}
    void start(std::uint64_t now_ns) override {
        start_ns_ = now_ns;
        started_ = true;
    }
    std::uint32_t song_ticks(std::uint64_t now_ns) const override {
        if (!started_ || now_ns < start_ns_) return 0;
        return static_cast<std::uint32_t>((now_ns - start_ns_) / SONG_TICK_NS);
    }
    std::uint8_t order(std::uint64_t now_ns) const override {
        const std::uint64_t song_ms = std::uint64_t{song_ticks(now_ns)} * (SONG_TICK_NS / 1'000'000);
        return static_cast<std::uint8_t>((start_order_ + song_ms / order_ms_) & 0xFF);
    }
    std::uint32_t order_ms() const { return order_ms_; }
    std::uint8_t start_order() const { return start_order_; }

private:
    std::uint32_t order_ms_;
    std::uint8_t start_order_;
    std::uint64_t start_ns_ = 0;
    bool started_ = false;
};
