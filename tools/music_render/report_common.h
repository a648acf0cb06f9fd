// What the reports share: renders of some channels, levels over spans of a
// render, note onsets as libxmp plays them, and the module as it loaded.
#pragma once
#include <xmp.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/music_render/module_levels.h"

namespace music_levels {

double db_of_power(double p);
std::uint64_t mask_of(const std::vector<int>& channels);
// The channels of `mask` alone, with the PCM kept (and the ticks when asked).
Render heard(const std::string& path, int orders, std::uint64_t mask, bool ticks = false);
// Mean square of both channels over [first, last) frames, full scale 1.
double mean_square(const std::vector<std::int16_t>& pcm, std::int64_t first, std::int64_t last);
int peak_of(const std::vector<std::int16_t>& pcm, std::int64_t first, std::int64_t last);
// Does a note start on the channel at tick t (an EDx delay counted)?
bool is_onset(const Render& r, std::size_t t, int channel);
std::vector<std::size_t> onsets(const Render& r, const std::vector<int>& channels);
std::string effect_name(int fxt, int fxp);
// Does the cell's effect change anything: an arpeggio with notes, a slide or a vibrato with a speed.
bool does_something(int fxt, int fxp);
// A pad sample named "pad Am7" holds that chord; the older "pad_m" and "pad_M" held
// a minor or major triad on the note played. Returns the root's pitch class and the quality.
std::pair<int, std::string> chord_of(const std::string& name, int note);

// The module's patterns and instruments as libxmp loaded them.
class Loaded {
public:
    explicit Loaded(const std::string& path);
    ~Loaded();
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    const xmp_module* module() const { return ok_ ? info_.mod : nullptr; }

private:
    xmp_context ctx_;
    xmp_module_info info_{};
    bool ok_ = false;
};

}  // namespace music_levels
