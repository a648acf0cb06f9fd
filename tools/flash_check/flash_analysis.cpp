#include "tools/flash_check/flash_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

double linear(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

const std::array<double, 256> LINEAR = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = linear(static_cast<std::uint8_t>(i));
    return t;
}();

}  // namespace

double relative_luminance(Rgb colour) {
    return 0.2126 * LINEAR[colour.red] + 0.7152 * LINEAR[colour.green] + 0.0722 * LINEAR[colour.blue];
}

FlashAnalysis::FlashAnalysis(int fps, int first_row, int rows, FlashRules rules)
    : fps_(fps), first_row_(first_row), rows_(rows), rules_(rules) {}

// Each pixel follows its luminance: while it keeps moving one way its anchor
// follows the extreme; a move back from there by rules_.change, the darker
// end below darker_below, is a counted change the other way. Slow ramps over
// many frames thus count as one change, and a still pixel as none.
void FlashAnalysis::add_frame(const RgbImage& frame) {
    if (frame.height < first_row_ + rows_) throw std::invalid_argument("frame shorter than the view");
    if (anchor_.empty()) {
        width_ = frame.width;
        anchor_.resize(static_cast<std::size_t>(width_ * rows_));
        way_.assign(anchor_.size(), 0);
        for (int y = 0; y < rows_; ++y) {
            for (int x = 0; x < width_; ++x) {
                anchor_[static_cast<std::size_t>(y * width_ + x)] =
                    static_cast<float>(relative_luminance(frame.at(x, first_row_ + y)));
            }
        }
        changes_.push_back({});
        return;
    }
    if (frame.width != width_) throw std::invalid_argument("frames of different widths");
    long brighter = 0, darker = 0;
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width_ + x);
            const auto l = static_cast<float>(relative_luminance(frame.at(x, first_row_ + y)));
            float& a = anchor_[i];
            std::int8_t& way = way_[i];
            if ((way > 0 && l > a) || (way < 0 && l < a)) a = l;
            const bool dark_enough = std::min(l, a) < rules_.darker_below;
            if (way <= 0 && l - a >= rules_.change && dark_enough) {
                way = 1;
                a = l;
                ++brighter;
            } else if (way >= 0 && a - l >= rules_.change && dark_enough) {
                way = -1;
                a = l;
                ++darker;
            }
        }
    }
    const double pixels = static_cast<double>(width_) * rows_;
    changes_.push_back({static_cast<double>(brighter) / pixels, static_cast<double>(darker) / pixels});
}

// The view turns one way when the pixels that changed that way within the
// last fourteenth of a second, less those that changed the other way, add up
// to the area: a sweep over a few frames changes the view as surely as a cut
// does, while motion, which brightens as much as it darkens, is no flash.
std::vector<FlashAnalysis::Turn> FlashAnalysis::turns() const {
    const std::size_t window = static_cast<std::size_t>(std::max(1, fps_ / 14));
    std::vector<Turn> out;
    double brighter = 0, darker = 0;
    for (std::size_t f = 0; f < changes_.size(); ++f) {
        brighter += changes_[f].brighter;
        darker += changes_[f].darker;
        if (f >= window) {
            brighter -= changes_[f - window].brighter;
            darker -= changes_[f - window].darker;
        }
        int sign = 0;
        if (brighter - darker >= rules_.area) sign = 1;
        else if (darker - brighter >= rules_.area) sign = -1;
        if (sign == 0) continue;
        if (!out.empty() && out.back().sign == sign) continue;
        out.push_back({static_cast<int>(f), sign});
    }
    return out;
}

// Flashes among the turns within one second from turn `first`: every pair of
// opposing turns is one flash. `last` is the last turn inside the window.
int FlashAnalysis::flashes_in_window(const std::vector<Turn>& t, std::size_t first, std::size_t& last) const {
    last = first;
    while (last + 1 < t.size() && t[last + 1].frame < t[first].frame + fps_) ++last;
    return static_cast<int>(last - first + 1) / 2;
}

std::vector<int> FlashAnalysis::failing_seconds() const {
    const std::vector<Turn> t = turns();
    std::vector<int> seconds;
    for (std::size_t first = 0; first < t.size(); ++first) {
        std::size_t last = first;
        if (flashes_in_window(t, first, last) <= rules_.most_flashes) continue;
        for (int s = t[first].frame / fps_; s <= t[last].frame / fps_; ++s) {
            if (seconds.empty() || seconds.back() < s) seconds.push_back(s);
        }
    }
    return seconds;
}

int FlashAnalysis::most_flashes_in_a_second() const {
    const std::vector<Turn> t = turns();
    int most = 0;
    for (std::size_t first = 0; first < t.size(); ++first) {
        std::size_t last = first;
        most = std::max(most, flashes_in_window(t, first, last));
    }
    return most;
}
