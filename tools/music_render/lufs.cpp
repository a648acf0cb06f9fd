/*
 * Measures the loudness of a whole render as one number. Samples run through two filters per
 * channel, their squares are averaged over 100 ms steps, and overlapping blocks built from those
 * steps are averaged twice, the first result setting the gate for the second.
 */
#include "tools/music_render/lufs.h"

#include <cmath>

namespace music_levels {

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The standard's two stages at 48 kHz: a high shelf for the head, then a high pass.
Biquad shelf() { return {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585}; }
Biquad high_pass() { return {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}; }

// The floor keeps the logarithm finite: silence, or a render too short for one block, yields about
// -300.7.
double lufs_of(double mean_square) { return -0.691 + 10 * std::log10(std::max(mean_square, 1e-30)); }

}  // namespace

double integrated_lufs(const std::vector<std::int16_t>& stereo) {
    constexpr std::size_t STEP = 4'800;  // 100 ms: blocks of four steps overlap by 75 %
    // Each channel needs its own filters, since they remember past samples.
    Biquad stages[2][2] = {{shelf(), high_pass()}, {shelf(), high_pass()}};
    std::vector<double> steps;
    double sum = 0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double y = stages[c][1].step(stages[c][0].step(stereo[2 * i + c] / 32768.0));
            sum += y * y;
        }
        // A last step shorter than 100 ms is dropped.
        if ((i + 1) % STEP == 0) {
            steps.push_back(sum / STEP);
            sum = 0;
        }
    }
    std::vector<double> blocks;
    for (std::size_t i = 3; i < steps.size(); ++i) blocks.push_back((steps[i] + steps[i - 1] + steps[i - 2] + steps[i - 3]) / 4);
    auto gated_mean = [&](double gate) {
        double total = 0;
        int n = 0;
        for (double z : blocks) {
            if (lufs_of(z) > gate) total += z, ++n;
        }
        return n ? total / n : 0.0;
    };
    // A first mean of -14 sets the second gate at -24, so quiet passages do not pull the result
    // down.
    const double absolute = gated_mean(-70);
    return lufs_of(gated_mean(lufs_of(absolute) - 10));
}

}  // namespace music_levels
