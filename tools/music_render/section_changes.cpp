#include "tools/music_render/section_changes.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music_render/report_common.h"

namespace music_levels {

namespace {

// Row by row: which channels sound, which strike a note and with which instrument.
struct Rows {
    std::vector<int> pos, row;
    std::vector<std::uint64_t> sounding, struck;
    std::vector<std::vector<std::string>> names;  // by row and channel: the instrument struck, "" for none
    std::vector<std::vector<int>> volume;
    std::vector<std::uint64_t> retrigger;
};

Rows rows_of(const Render& r, const xmp_module& m) {
    Rows x;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        if (r.ticks[t].tick == 0) {
            x.pos.push_back(r.ticks[t].pos), x.row.push_back(r.ticks[t].row);
            x.sounding.push_back(0), x.struck.push_back(0), x.retrigger.push_back(0);
            x.names.emplace_back(static_cast<std::size_t>(r.channels));
            x.volume.emplace_back(static_cast<std::size_t>(r.channels));
        }
        if (x.pos.empty()) continue;
        for (int c = 0; c < r.channels && c < 64; ++c) {
            const ChannelTick& k = r.at(t, c);
            const auto bit = std::uint64_t{1} << c;
            const auto i = static_cast<std::size_t>(c);
            if (k.volume && k.period) x.sounding.back() |= bit;
            if (r.ticks[t].tick == 0) {
                x.volume.back()[i] = k.volume;
                if (k.fxt == 0x0E && (k.fxp >> 4) == 0x09) x.retrigger.back() |= bit;
            }
            if (is_onset(r, t, c)) {
                x.struck.back() |= bit;
                if (k.instrument < m.ins) x.names.back()[i] = m.xxi[k.instrument].name;
            }
        }
    }
    return x;
}

// The sections the score changes between (the scenes, the formation's end and the drop).
constexpr int SECTION_STARTS[] = {5, 14, 16, 20, 24, 30, 37};

}  // namespace

// At each section change, the devices that lead into it: a silence of an eighth or more just before it, a riser
// in the order before, a crash on its row 0, a tom fill in the bar before, a pickup (the lead coming in after a
// beat's rest in the bar before and going on into the section), a part dropped (a channel heard at the start of
// the order before and in the section's first order, silent for the last two beats or more before it
// while others play), a snare
// roll (E9x) that swells, its volume rising three times or more, in the bar before.
void section_changes(ScoreFigures& f, const Render& r, const xmp_module& m, const Roles& roles) {
    const Rows x = rows_of(r, m);
    const auto at = [&](int order, int row) {
        for (std::size_t g = 0; g < x.pos.size(); ++g) {
            if (x.pos[g] == order && x.row[g] == row) return static_cast<int>(g);
        }
        return -1;
    };
    const auto struck = [&](int g, const std::vector<int>& channels, const char* name) {
        for (int c : channels) {
            if (c >= 0 && c < r.channels && x.names[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)] == name) return true;
        }
        return false;
    };
    const char* const KINDS[] = {"silence", "riser", "crash_on_row_0", "fill", "pickup", "part_dropped", "swelling_roll"};
    int totals[7] = {};
    for (int order : SECTION_STARTS) {
        const int g0 = at(order, 0), before = at(order - 1, 0);
        if (g0 < BAR_ROWS || before < 0) continue;
        bool has[7] = {};
        bool quiet = true;
        for (int g = g0 - EIGHTH_ROWS; g < g0; ++g) quiet &= x.sounding[static_cast<std::size_t>(g)] == 0;
        has[0] = quiet;
        for (int g = before; g < g0; ++g) has[1] |= struck(g, roles.fx, "riser");
        has[2] = struck(g0, roles.fx, "crash");
        const int lead = roles.lead.empty() ? -1 : roles.lead.front(), snare = roles.snare.empty() ? -1 : roles.snare.front();
        int rest = 0, rises = 0, last = 0;
        for (int g = g0 - BAR_ROWS; g < g0; ++g) {
            const auto i = static_cast<std::size_t>(g);
            has[3] |= struck(g, roles.drums(), "tom");
            if (lead >= 0) {
                const bool onset = x.struck[i] >> lead & 1;
                if (onset && rest >= BEAT_ROWS && (x.sounding[static_cast<std::size_t>(g0)] >> lead & 1)) has[4] = true;
                rest = (x.sounding[i] >> lead & 1) ? 0 : rest + 1;
            }
            if (snare >= 0) {
                const bool roll = ((x.retrigger[i] | x.struck[i]) >> snare & 1) && x.volume[i][static_cast<std::size_t>(snare)];
                const int v = roll ? x.volume[i][static_cast<std::size_t>(snare)] : 0;
                rises = roll ? rises + (last && v > last) : 0;
                last = v;
                has[6] |= rises >= 3;
            }
        }
        std::string dropped;
        for (int c = 0; c < r.channels && c < 64; ++c) {
            bool early = false, late = false, gap = true, others = false;
            for (int g = before; g < before + EIGHTH_ROWS; ++g) early |= x.sounding[static_cast<std::size_t>(g)] >> c & 1;
            for (int g = g0; g < g0 + 2 * BAR_ROWS && g < int(x.pos.size()); ++g) late |= x.sounding[static_cast<std::size_t>(g)] >> c & 1;
            for (int g = g0 - 2 * BEAT_ROWS; g < g0; ++g) {
                gap &= !(x.sounding[static_cast<std::size_t>(g)] >> c & 1);
                others |= (x.sounding[static_cast<std::size_t>(g)] & ~(std::uint64_t{1} << c)) != 0;
            }
            if (early && late && gap && others) has[5] = true, dropped += " ch" + std::to_string(c);
        }
        std::string devices;
        for (int k = 0; k < 7; ++k) {
            if (has[k]) devices += std::string(" ") + KINDS[k] + (k == 5 ? dropped : ""), ++totals[k];
        }
        f.sections.push_back({order, devices});
    }
    for (int k = 0; k < 7; ++k) f.devices.push_back({KINDS[k], totals[k]}), f.device_kinds += totals[k] > 0;
}


}  // namespace music_levels
