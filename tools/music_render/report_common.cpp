/*
 * Helpers for measuring a render: levels computed from interleaved 16-bit stereo PCM, note onsets
 * and effects read from the state of the channels at a tick, and chords parsed from the names of
 * pad samples. heard() makes the renders, passing a channel mask to render(), while Loaded opens a
 * module directly through libxmp. The functions keep no changing state, so they can be called in
 * any order.
 */
#include "tools/music_render/report_common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace music_levels {

// The floor of 1e-20 turns silence into -200 dB instead of minus infinity, so the difference of
// two levels stays finite.
double db_of_power(double p) { return 10 * std::log10(std::max(p, 1e-20)); }

std::uint64_t mask_of(const std::vector<int>& channels) {
    std::uint64_t m = 0;
    for (int c : channels) {
        // A negative channel stands for none and is skipped; the others must be below 64, the
        // width of the mask. {0, 3} gives 9.
        if (c >= 0) m |= std::uint64_t{1} << c;
    }
    return m;
}

Render heard(const std::string& path, int orders, std::uint64_t mask, bool ticks) {
    RenderRequest request{path, orders, 4'800, true};
    request.heard = mask;
    request.keep_ticks = ticks;
    return render(request);
}

// Mean square of both channels over [first, last) frames.
double mean_square(const std::vector<std::int16_t>& pcm, std::int64_t first, std::int64_t last) {
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(pcm.size() / 2));
    double sum = 0;
    // Frame i holds samples 2i and 2i + 1, hence the doubled bounds.
    for (std::int64_t i = 2 * first; i < 2 * last; ++i) sum += double(pcm[static_cast<std::size_t>(i)]) * pcm[static_cast<std::size_t>(i)];
    return last > first ? sum / (2.0 * double(last - first)) / (32768.0 * 32768.0) : 0;
}

int peak_of(const std::vector<std::int16_t>& pcm, std::int64_t first, std::int64_t last) {
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(pcm.size() / 2));
    int peak = 0;
    for (std::int64_t i = 2 * first; i < 2 * last; ++i) peak = std::max(peak, std::abs(int(pcm[static_cast<std::size_t>(i)])));
    return peak;
}

bool is_onset(const Render& r, std::size_t t, int channel) {
    const ChannelTick& c = r.at(t, channel);
    if (c.row_note == 0 || c.row_note > 0x80) return false;
    // A note delay (EDx) sounds x ticks into the row.
    int delay = 0;
    // ED3 has parameter 0xD3: the high digit picks the delay, and the low digit makes tick 3 the
    // onset instead of tick 0.
    if (c.fxt == 0x0E && (c.fxp >> 4) == 0x0D) delay = c.fxp & 0x0F;
    return r.ticks[t].tick == delay;
}

std::vector<std::size_t> onsets(const Render& r, const std::vector<int>& channels) {
    std::vector<std::size_t> out;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        for (int c : channels) {
            if (c >= 0 && c < r.channels && is_onset(r, t, c)) {
                out.push_back(t);
                break;
            }
        }
    }
    return out;
}

std::string effect_name(int fxt, int fxp) {
    char text[16];
    if (fxt == 0x0E) std::snprintf(text, sizeof text, "E%Xx", fxp >> 4);
    else if (fxt < 0x10) std::snprintf(text, sizeof text, "%Xxy", fxt);
    else std::snprintf(text, sizeof text, "x%02X", fxt);
    return text;
}

// Does the cell's effect change anything: an arpeggio with notes, a slide or a vibrato with a speed.
bool does_something(int fxt, int fxp) {
    if (fxt == 0) return fxp != 0;
    if (fxt == 0x0E) return true;
    if (fxt == 0x03 || fxt == 0x04 || fxt == 0x0A || fxt == 0x01 || fxt == 0x02 || fxt == 0x05 || fxt == 0x06) return fxp != 0;
    return true;
}

std::pair<int, std::string> chord_of(const std::string& name, int note) {
    static const std::map<char, int> LETTERS = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name == "pad_m" || name == "pad_M") return {note % 12, name == "pad_m" ? "m" : ""};
    if (name.size() < 5 || !LETTERS.count(name[4])) return {-1, ""};
    int root = LETTERS.at(name[4]);
    std::string quality = name.substr(5);
    if (!quality.empty() && (quality[0] == '#' || quality[0] == 'b')) {
        // A flat adds 11 rather than -1 to keep the root in 0-11: Bb is (11 + 11) % 12 = 10.
        root = (root + (quality[0] == '#' ? 1 : 11)) % 12;
        quality = quality.substr(1);
    }
    return {root, quality};
}
Loaded::Loaded(const std::string& path) : ctx_(xmp_create_context()) {
    ok_ = xmp_load_module(ctx_, path.c_str()) == 0;
    if (ok_) xmp_get_module_info(ctx_, &info_);
}

Loaded::~Loaded() {
    // The module is released before its context, and only if it loaded; the context is freed
    // either way.
    if (ok_) xmp_release_module(ctx_);
    xmp_free_context(ctx_);
}

}  // namespace music_levels
