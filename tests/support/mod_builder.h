// Small ProTracker modules made by the tests themselves: a few patterns, one
// synthesised sine sample, speed 6 and 200 BPM set on row 0 of every pattern
// (4,800 ms a full pattern), with pattern breaks and position jumps where a
// test asks for them.
#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct ModCell {
    std::uint16_t period = 0;  // 214 is C-3
    std::uint8_t sample = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

class ModBuilder {
public:
    static constexpr int ROWS = 64;
    explicit ModBuilder(int channels = 4) : channels_(channels) {}

    // A pattern with the tempo on row 0 and a note on channel 2 every 8 rows.
    int add_pattern() {
        patterns_.emplace_back(static_cast<std::size_t>(ROWS * channels_));
        const int p = static_cast<int>(patterns_.size()) - 1;
        cell(p, 0, 0) = {0, 0, 0xF, 6};
        cell(p, 0, 1) = {0, 0, 0xF, 200};
        for (int row = 0; row < ROWS; row += 8) cell(p, row, 2) = {214, 1, 0, 0};
        return p;
    }
    ModCell& cell(int pattern, int row, int channel) {
        return patterns_[static_cast<std::size_t>(pattern)][static_cast<std::size_t>(row * channels_ + channel)];
    }
    void break_at(int pattern, int row) { cell(pattern, row, 3) = {0, 0, 0xD, 0}; }
    void jump_at(int pattern, int row, int order) { cell(pattern, row, 3) = {0, 0, 0xB, static_cast<std::uint8_t>(order)}; }
    std::vector<std::uint8_t> orders;

    std::string bytes() const {
        std::string out;
        auto put8 = [&out](int v) { out += static_cast<char>(v & 0xFF); };
        auto put16 = [&](int v) { put8(v >> 8), put8(v); };
        std::string title = "testmod";
        title.resize(20, '\0');
        out += title;
        const int words = SAMPLE_LENGTH / 2;
        for (int s = 0; s < 31; ++s) {
            out += std::string(22, '\0');
            put16(s == 0 ? words : 0);
            put8(0);                   // finetune
            put8(s == 0 ? 64 : 0);     // volume
            put16(0);                  // loop start
            put16(s == 0 ? words : 1); // loop length
        }
        put8(static_cast<int>(orders.size()));
        put8(127);
        for (std::size_t i = 0; i < 128; ++i) put8(i < orders.size() ? orders[i] : 0);
        out += channels_ == 4 ? "M.K." : std::to_string(channels_) + "CHN";
        for (const auto& pattern : patterns_) {
            for (const ModCell& c : pattern) {
                put8((c.sample & 0xF0) | (c.period >> 8));
                put8(c.period & 0xFF);
                put8(((c.sample & 0x0F) << 4) | c.effect);
                put8(c.param);
            }
        }
        for (int i = 0; i < SAMPLE_LENGTH; ++i) {
            put8(static_cast<int>(std::lround(100.0 * std::sin(2.0 * M_PI * i / 32.0))));
        }
        return out;
    }
    void write(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes(); }

private:
    static constexpr int SAMPLE_LENGTH = 256;  // eight whole cycles: the loop seams cleanly
    int channels_;
    std::vector<std::vector<ModCell>> patterns_;
};
