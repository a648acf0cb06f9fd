// What the resident player plays. A song source tells the player, from the
// machine's time, which order is being heard and how many tracker ticks have
// been heard since the start code.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

struct SongPosition {
    std::uint8_t order = 0;
    std::uint32_t ticks = 0;  // ticks heard since the start code
};

// Where a song is, for a snapshot of the show: put back, the song goes on
// as it went from there. valid is false when the song cannot tell.
struct SongMark {
    bool valid = false;
    std::array<std::uint64_t, 10> words{};
};

class SongSource {
public:
    virtual ~SongSource() = default;
    virtual void start(std::uint64_t now_ns) = 0;
    // Brings the song up to now and says what is heard; {0, 0} before the start.
    virtual SongPosition heard(std::uint64_t now_ns) = 0;
    // When order n first begins, in ms of song time, if the song can tell.
    virtual std::optional<std::uint64_t> order_start_ms(unsigned order) const = 0;
    // How many orders the song has (its positions run 0 to this - 1).
    virtual unsigned orders() const = 0;
    // When the order last reported by heard() began, in ns of song time.
    virtual std::uint64_t order_began_ns() const = 0;
    // Back before the start code, for a program run again from its start.
    virtual void rewind() = 0;
    virtual SongMark mark() const = 0;
    // Only while the song is paced (a run unseen and unheard).
    virtual void go_back_to(const SongMark& mark) = 0;
};

constexpr std::uint64_t TIMING_TICK_NS = 20'000'000;
// The length of an order of the show's module: the timing-only song that
// stands in for it keeps the show's time.
constexpr std::uint32_t SHOW_ORDER_MS = 4'800;

// A song of silent orders of equal length, from 0 up to 255 and round again
// from 0, as a looping module would. For tests: no module, no sound.
class TimingSong final : public SongSource {
public:
    explicit TimingSong(std::uint32_t order_ms) : order_ms_(order_ms ? order_ms : 1) {}
    void start(std::uint64_t now_ns) override {
        start_ns_ = now_ns;
        started_ = true;
    }
    SongPosition heard(std::uint64_t now_ns) override {
        if (!started_ || now_ns < start_ns_) return {};
        const auto ticks = static_cast<std::uint32_t>((now_ns - start_ns_) / TIMING_TICK_NS);
        const std::uint64_t song_ms = std::uint64_t{ticks} * (TIMING_TICK_NS / 1'000'000);
        const std::uint64_t orders = song_ms / order_ms_;
        began_ns_ = first_tick_at(orders * order_ms_) * 1'000'000;
        return {static_cast<std::uint8_t>(orders & 0xFF), ticks};
    }
    std::optional<std::uint64_t> order_start_ms(unsigned order) const override {
        return first_tick_at(std::uint64_t{order} * order_ms_);
    }
    unsigned orders() const override { return 256; }
    std::uint64_t order_began_ns() const override { return began_ns_; }
    void rewind() override {
        started_ = false;
        began_ns_ = 0;
    }
    SongMark mark() const override { return {true, {started_ ? 1u : 0u, start_ns_, began_ns_}}; }
    void go_back_to(const SongMark& m) override {
        started_ = m.words[0] != 0;
        start_ns_ = m.words[1];
        began_ns_ = m.words[2];
    }
    std::uint32_t order_ms() const { return order_ms_; }

private:
    // The first 20 ms tick at or after ms: where an order's nominal start is heard.
    static std::uint64_t first_tick_at(std::uint64_t ms) {
        const std::uint64_t tick_ms = TIMING_TICK_NS / 1'000'000;
        return (ms + tick_ms - 1) / tick_ms * tick_ms;
    }
    std::uint32_t order_ms_;
    std::uint64_t start_ns_ = 0;
    std::uint64_t began_ns_ = 0;
    bool started_ = false;
};
