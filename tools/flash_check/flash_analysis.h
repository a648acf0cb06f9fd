// General-flash analysis of a sequence of frames, after the common guideline
// for broadcast pictures: a flash is a pair of opposing changes in relative
// luminance of at least a tenth of the maximum, the darker state below 0.8,
// over at least a quarter of the view at once; more than three flashes
// within any one second is a failure.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/contact_sheet/rgb_image.h"

struct FlashRules {
    double change = 0.10;      // least luminance change that counts
    double darker_below = 0.80;
    double area = 0.25;        // least share of the view changing together
    int most_flashes = 3;      // allowed in any one second
};

// One frame's share of the view whose pixels made a counted change, each way.
struct FrameChange {
    double brighter = 0;
    double darker = 0;
};

class FlashAnalysis {
public:
    // The view is rows [first_row, first_row + rows) of every frame.
    FlashAnalysis(int fps, int first_row, int rows, FlashRules rules = {});

    void add_frame(const RgbImage& frame);

    // Seconds (counted from frame 0) that a one-second window with more than
    // most_flashes flashes touches, in order, each once.
    std::vector<int> failing_seconds() const;
    // The most flashes found in any one-second window.
    int most_flashes_in_a_second() const;
    const std::vector<FrameChange>& changes() const { return changes_; }

private:
    // Frames at which the whole view turned (+1 brighter, -1 darker); a turn
    // the same way as the one before it continues that change.
    struct Turn {
        int frame;
        int sign;
    };
    std::vector<Turn> turns() const;
    int flashes_in_window(const std::vector<Turn>& turns, std::size_t first, std::size_t& last) const;

    int fps_;
    int first_row_;
    int rows_;
    FlashRules rules_;
    int width_ = 0;
    // per pixel: the luminance of its last extreme, and the way of its last change
    std::vector<float> anchor_;
    std::vector<std::int8_t> way_;
    std::vector<FrameChange> changes_;
};

// Relative luminance (0 to 1) of an sRGB colour.
double relative_luminance(Rgb colour);
