#include "tools/music_render/score_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/music_render/loudness_picture.h"
#include "tools/music_render/report_common.h"
#include "tools/music_render/spectrum.h"

namespace music_levels {

namespace {

constexpr int BAR_ROWS = 32, BEAT_ROWS = 8, EIGHTH_ROWS = 4;
constexpr int LONG_ROWS = BEAT_ROWS;  // a long note lasts a beat or more
constexpr int REST_ROWS = EIGHTH_ROWS;  // a phrase ends where an eighth's rest or more follows
constexpr int C3_NOTE = 72;           // libxmp's note for period 214, where a sample plays at its own rate
constexpr double C3_RATE = 3546895.0 / 214;
constexpr double PI = 3.14159265358979323846;
constexpr double SILENT_DB = -60;

double percent(double part, double whole) { return whole > 0 ? 100 * part / whole : 0; }

// The MIDI note a sample sounds at C-3: its strongest partial, by semitone.
int sample_pitch(const xmp_sample& x) {
    if (x.len < 64 || (x.flg & XMP_SAMPLE_16BIT)) return -1;
    const auto* d = reinterpret_cast<const signed char*>(x.data);
    const bool looped = (x.flg & XMP_SAMPLE_LOOP) && x.lpe - x.lps >= 64;
    const int first = looped ? x.lps : std::min(x.len / 10, 400), span = looped ? x.lpe - x.lps : x.len - first;
    const int n = std::min(8192, looped ? 8192 : span);
    int best = -1;
    double best_power = 0;
    for (int m = 24; m <= 108; ++m) {
        const double w = 2 * PI * 440 * std::pow(2.0, (m - 69) / 12.0) / C3_RATE;
        double s1 = 0, s2 = 0;
        for (int i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * PI * i / n);
            const double s = hann * d[first + i % span] + 2 * std::cos(w) * s1 - s2;
            s2 = s1, s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
        if (power > best_power) best_power = power, best = m;
    }
    return best;
}

// By instrument: the MIDI note its C-3 sounds, -1 where it has no sample.
std::vector<int> instrument_pitches(const xmp_module& m) {
    std::vector<int> out(static_cast<std::size_t>(m.ins), -1);
    for (int i = 0; i < m.ins; ++i) {
        if (m.xxi[i].nsm > 0 && m.xxi[i].sub[0].sid < m.smp) out[static_cast<std::size_t>(i)] = sample_pitch(m.xxs[m.xxi[i].sub[0].sid]);
    }
    return out;
}

struct Note {
    std::size_t first = 0, end = 0;  // ticks: its onset, and the first tick it no longer sounds
    int pos = 0, row = 0;            // where it starts
    double rows = 0;                 // how long it sounds
    int pitch = 0;                   // MIDI, as heard
    bool tied = false;               // it sounds across a barline
    bool phrase_end = false;         // an eighth's rest or more follows it
};

int speed_of(const Render& r) {
    int top = 0;
    for (const Tick& t : r.ticks) top = std::max(top, t.tick);
    return top + 1;
}

// A channel's notes as heard: each lasts until the next onset or until its volume is 0.
std::vector<Note> notes_of(const Render& r, int channel, const std::vector<int>& pitches) {
    std::vector<Note> notes;
    if (channel < 0 || channel >= r.channels) return notes;
    const int speed = speed_of(r);
    bool open = false;
    const auto close = [&](std::size_t t) {
        if (!open) return;
        Note& n = notes.back();
        n.end = t, open = false;
        n.rows = double(t - n.first) / speed;
        for (std::size_t u = n.first + 1; u < t; ++u) n.tied |= r.ticks[u].tick == 0 && r.ticks[u].row % BAR_ROWS == 0;
    };
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        const ChannelTick& c = r.at(t, channel);
        if (is_onset(r, t, channel)) {
            close(t);
            Note n;
            n.first = t, n.pos = r.ticks[t].pos, n.row = r.ticks[t].row;
            const int base = c.instrument < pitches.size() ? pitches[c.instrument] : -1;
            // the row's note: a slide (3xx) starts from the note before it
            const int note = c.row_note - 1;
            n.pitch = base < 0 ? note : note - C3_NOTE + base;
            notes.push_back(n);
            open = true;
        } else if (open && (c.volume == 0 || c.period == 0)) {
            close(t);
        }
    }
    close(r.ticks.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::size_t next = i + 1 < notes.size() ? notes[i + 1].first : r.ticks.size();
        notes[i].phrase_end = next - notes[i].end >= std::size_t(REST_ROWS * speed);
    }
    return notes;
}

const std::map<std::string, std::vector<int>> QUALITIES = {
    {"", {0, 4, 7}},        {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
    {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},   {"sus2", {0, 2, 7}},  {"add9", {0, 2, 4, 7}},
};

// The harmony row by row, from the pad's sample: an index into `names`, -1 where no chord sounds.
struct Harmony {
    std::vector<std::string> names;
    std::vector<int> chord;          // by row of the render
    std::vector<std::size_t> tick;   // each row's first tick
    std::vector<int> row_in_pattern;
    std::vector<int> row_of_tick;
    bool has_tone(int id, int pitch) const {
        if (id < 0) return false;
        const auto [root, quality] = chord_of(names[static_cast<std::size_t>(id)], 0);
        const auto q = QUALITIES.find(quality);
        if (root < 0 || q == QUALITIES.end()) return false;
        return std::any_of(q->second.begin(), q->second.end(), [&](int t) { return (root + t) % 12 == ((pitch % 12) + 12) % 12; });
    }
    int root(int id) const { return id < 0 ? -1 : chord_of(names[static_cast<std::size_t>(id)], 0).first; }
};

Harmony harmony_of(const Render& r, const xmp_module& m, const std::vector<int>& pads) {
    Harmony h;
    std::map<std::string, int> ids;
    h.row_of_tick.resize(r.ticks.size());
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        if (r.ticks[t].tick == 0) {
            int id = -1;
            for (int c : pads) {
                if (c < 0 || c >= r.channels || !r.at(t, c).volume || r.at(t, c).instrument >= m.ins) continue;
                const std::string name = m.xxi[r.at(t, c).instrument].name;
                if (chord_of(name, 0).first < 0) continue;
                const auto [it, fresh] = ids.emplace(name, static_cast<int>(h.names.size()));
                if (fresh) h.names.push_back(name);
                id = it->second;
                break;
            }
            h.chord.push_back(id);
            h.tick.push_back(t);
            h.row_in_pattern.push_back(r.ticks[t].row);
        }
        h.row_of_tick[t] = static_cast<int>(h.chord.size()) - 1;
    }
    return h;
}

void report_lead_line(std::FILE* out, const Render& r, const Harmony& h, const std::vector<Note>& lead, int channel) {
    int off_eighth = 0, tied = 0, moves = 0, steps = 0, thirds = 0, strong = 0, strong_tones = 0;
    std::vector<double> lengths;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        const Note& n = lead[i];
        off_eighth += n.row % EIGHTH_ROWS == EIGHTH_ROWS / 2;
        tied += n.tied;
        lengths.push_back(n.rows / BEAT_ROWS);
        if (i > 0 && n.pitch != lead[i - 1].pitch) {
            const int d = std::abs(n.pitch - lead[i - 1].pitch);
            ++moves, steps += d <= 2, thirds += d == 3 || d == 4;
        }
        const int id = h.chord[static_cast<std::size_t>(h.row_of_tick[n.first])];
        if (n.row % (2 * BEAT_ROWS) == 0 && id >= 0) ++strong, strong_tones += h.has_tone(id, n.pitch);
    }
    std::fprintf(out, "# the lead's line: notes as heard (an onset to the next or to silence); a move is a change of pitch,\n"
                      "# a step 1-2 semitones, a third 3-4; beats 1 and 3 are rows 0 and 16 of a 32-row bar, the chord the pad's\n");
    std::fprintf(out, "lead_notes %zu off_eighth_sixteenths %.0f%% tied_over_a_barline %.1f%% median_beats %.2f\n", lead.size(),
                 percent(off_eighth, double(lead.size())), percent(tied, double(lead.size())), median(lengths));
    std::fprintf(out, "lead_moves %d steps %.0f%% thirds %.0f%%\n", moves, percent(steps, moves), percent(thirds, moves));
    std::fprintf(out, "lead_on_beats_1_and_3 %d chord_tones %.0f%%\n", strong, percent(strong_tones, strong));
    // Shaping, note by note.
    int long_notes = 0, sung = 0, deepening = 0, ends = 0, faded = 0;
    for (const Note& n : lead) {
        int levels = 0, deepest = 0;
        bool vibrato = false, fade = false;
        for (std::size_t t = n.first; t < n.end; ++t) {
            const ChannelTick& c = r.at(t, channel);
            for (const auto& [fx, p] : {std::pair<int, int>{c.fxt, c.fxp}, {c.f2t, c.f2p}}) {
                if (fx == 0x04 && p) {
                    vibrato = true;
                    if ((p & 0x0F) > deepest) deepest = p & 0x0F, ++levels;
                }
                fade |= fx == 0x0A && (p & 0x0F) && !(p >> 4);
            }
        }
        if (n.rows >= LONG_ROWS) ++long_notes, sung += vibrato, deepening += vibrato && levels >= 3;
        if (n.phrase_end) ++ends, faded += fade;
    }
    std::fprintf(out, "# long notes last a beat or more; a deepening vibrato's 4xy depth rises through three values or more;\n"
                      "# a phrase ends where an eighth's rest or more follows, faded by a volume slide down during the note\n");
    std::fprintf(out, "lead_long_notes %d with_vibrato %.0f%% of_those_deepening %.0f%%\n", long_notes, percent(sung, long_notes),
                 percent(deepening, sung));
    std::fprintf(out, "lead_phrase_ends %d faded %.0f%%\n", ends, percent(faded, ends));
    std::set<int> slide_speeds;
    std::set<std::pair<int, int>> commands;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        if (r.ticks[t].tick) continue;
        const ChannelTick& c = r.at(t, channel);
        for (const auto& [fx, p] : {std::pair<int, int>{c.fxt, c.fxp}, {c.f2t, c.f2p}}) {
            if (!(fx || p) || !does_something(fx, p)) continue;
            commands.insert({fx, p});
            if (fx == 0x03) slide_speeds.insert(p);
        }
    }
    std::fprintf(out, "lead_distinct_commands %zu (effect and parameter) slide_speeds %zu\n", commands.size(), slide_speeds.size());
    const auto rate = [&](int first, int last) {
        const auto n = std::count_if(lead.begin(), lead.end(), [&](const Note& x) { return x.pos >= first && x.pos <= last; });
        return double(n) / ((last - first + 1) * 4.8);
    };
    std::fprintf(out, "lead_notes_a_second formation(6-13) %.2f drop(20-22) %.2f\n", rate(6, 13), rate(20, 22));
}

void report_harmony(std::FILE* out, const Harmony& h, const std::vector<Note>& bass) {
    int bars = 0, two = 0, held = 0;
    for (std::size_t g = 0; g + BAR_ROWS <= h.chord.size(); ++g) {
        if (h.row_in_pattern[g] % BAR_ROWS || h.chord[g] < 0) continue;
        ++bars;
        bool changes = false;
        for (std::size_t k = g + 1; k < g + BAR_ROWS; ++k) changes |= h.chord[k] >= 0 && h.chord[k] != h.chord[k - 1];
        bool same = g >= BAR_ROWS;
        for (std::size_t k = g >= BAR_ROWS ? g - BAR_ROWS : 0; same && k < g; ++k) same = h.chord[k] == h.chord[g];
        two += changes, held += same;
    }
    std::map<int, int> bass_at_row;  // row -> pitch of a bass onset there
    for (const Note& n : bass) bass_at_row[h.row_of_tick[n.first]] = n.pitch;
    int changes = 0, approached = 0;
    for (std::size_t g = 1; g < h.chord.size(); ++g) {
        if (h.chord[g] < 0 || h.chord[g - 1] < 0 || h.chord[g] == h.chord[g - 1]) continue;
        const int at = static_cast<int>(g);
        auto target = bass_at_row.lower_bound(at);
        auto before = bass_at_row.lower_bound(at);
        if (target == bass_at_row.end() || target->first > at + 1 || before == bass_at_row.begin()) continue;
        --before;
        if (before->first < at - BEAT_ROWS) continue;
        ++changes;
        const int d = std::abs(target->second - before->second);
        approached += d >= 1 && d <= 2;
    }
    int roots = 0, fifths = 0, thirds = 0, other = 0, semitones = 0;
    for (std::size_t i = 0; i < bass.size(); ++i) {
        const int root = h.root(h.chord[static_cast<std::size_t>(h.row_of_tick[bass[i].first])]);
        if (i > 0) semitones += std::abs(bass[i].pitch - bass[i - 1].pitch) == 1;
        if (root < 0) continue;
        const int d = ((bass[i].pitch - root) % 12 + 12) % 12;
        roots += d == 0, fifths += d == 7, thirds += d == 3 || d == 4, other += d != 0 && d != 7 && d != 3 && d != 4;
    }
    std::fprintf(out, "# harmony: the pad's chord row by row; a bar holds two chords when it changes inside the bar, is held\n"
                      "# when the chord of the whole bar before goes on; a change is approached by step when the bass's\n"
                      "# last note in the beat before it lies 1-2 semitones from its note at the change\n");
    std::fprintf(out, "chord_bars %d with_two_chords %d held_from_the_bar_before %d together %.0f%%\n", bars, two, held, percent(two + held, bars));
    std::fprintf(out, "chord_changes_with_the_bass_moving %d approached_by_step %.0f%%\n", changes, percent(approached, changes));
    std::fprintf(out, "bass_notes %zu roots %d fifths %d thirds %d other %d semitone_moves %d\n", bass.size(), roots, fifths, thirds, other, semitones);
}

double power_over(const Render& r, const std::vector<int>& orders) {
    double sum = 0;
    std::uint64_t n = 0;
    for (int o : orders) sum += r.orders[static_cast<std::size_t>(o)].sum_squares, n += r.orders[static_cast<std::size_t>(o)].samples;
    return n ? sum / double(n) / (32768.0 * 32768.0) : 0;
}

void report_balance(std::FILE* out, const std::string& path, int orders, const Roles& roles, const std::vector<Note>& lead,
                    const std::vector<Note>& arp) {
    const Render l = heard(path, orders, mask_of(roles.lead)), a = heard(path, orders, mask_of(roles.arp)), b = heard(path, orders, mask_of(roles.bass));
    std::vector<int> with_lead, with_both;
    for (int o = 0; o < orders; ++o) {
        if (l.orders[static_cast<std::size_t>(o)].rms_dbfs() < SILENT_DB) continue;
        with_lead.push_back(o);
        if (a.orders[static_cast<std::size_t>(o)].rms_dbfs() >= SILENT_DB) with_both.push_back(o);
    }
    const double lead_db = db_of_power(power_over(l, with_lead));
    std::fprintf(out, "# balance over the orders where the lead plays (and the arp channel too, for the arp)\n");
    std::fprintf(out, "lead_minus_arp_db %+.1f lead_minus_bass_db %+.1f\n", db_of_power(power_over(l, with_both)) - db_of_power(power_over(a, with_both)),
                 lead_db - db_of_power(power_over(b, with_lead)));
    int inside = 0, counted = 0, lowest = 999, highest = -999, arp_low = 999, arp_high = -999;
    for (int o = 0; o < orders; ++o) {
        int low = 999, high = -999;
        for (const Note& n : lead) {
            if (n.pos == o) low = std::min(low, n.pitch), high = std::max(high, n.pitch);
        }
        if (low > high) continue;
        lowest = std::min(lowest, low), highest = std::max(highest, high);
        for (const Note& n : arp) {
            if (n.pos != o) continue;
            ++counted, inside += n.pitch >= low && n.pitch <= high;
            arp_low = std::min(arp_low, n.pitch), arp_high = std::max(arp_high, n.pitch);
        }
    }
    static const char* const NAMES[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const auto name = [](int midi) { return midi < 0 || midi > 200 ? std::string("-") : NAMES[midi % 12] + std::to_string(midi / 12 - 1); };
    std::fprintf(out, "# the arp channel's notes in the lead's band: within the lowest and highest note the lead sounds in the same order\n");
    std::fprintf(out, "lead_range %s-%s arp_range_beside_it %s-%s arp_notes_beside_the_lead %d in_its_band %.0f%%\n", name(lowest).c_str(),
                 name(highest).c_str(), name(arp_low).c_str(), name(arp_high).c_str(), counted, percent(inside, counted));
}

void report_arrangement(std::FILE* out, const std::string& path, int orders, const Roles& roles) {
    const Render pad = heard(path, orders, mask_of(roles.pad));
    std::fprintf(out, "# the pad alone by scene, between the title and the finale (-99: silent)\n");
    double low = 0, high = -200;
    int without = 0;
    for (std::size_t i = 1; i + 1 < SHOW_SCENES.size(); ++i) {
        std::vector<int> span;
        for (int o = SHOW_SCENES[i].first_order; o <= SHOW_SCENES[i].last_order && o < orders; ++o) span.push_back(o);
        const double db = db_of_power(power_over(pad, span));
        std::fprintf(out, "pad_level %s %.1f\n", SHOW_SCENES[i].name, std::max(db, -99.0));
        if (db < SILENT_DB) {
            ++without;
        } else {
            low = std::min(low, db), high = std::max(high, db);
        }
    }
    std::fprintf(out, "pad_level_span_db %.1f scenes_without_it %d\n", high > low ? high - low : 0.0, without);
    RenderRequest request{path, orders, 3 * RATE, false};
    const Render mix = render(request);
    std::vector<double> levels;
    for (std::size_t w = 0; w < mix.windows.size(); ++w) {
        const std::int64_t first = std::int64_t(w) * 3 * RATE;
        if (first >= 5 * ORDER_FRAMES && first + 3 * RATE <= std::min(37, orders) * ORDER_FRAMES) levels.push_back(mix.windows[w].rms_dbfs());
    }
    std::sort(levels.begin(), levels.end());
    double mean = 0, var = 0;
    for (double v : levels) mean += v / double(levels.size());
    for (double v : levels) var += (v - mean) * (v - mean) / double(levels.size());
    std::fprintf(out, "# the body (orders 5-36) in 3 s windows of the mix: their RMS's standard deviation, and its 10th to 90th percentile\n");
    if (!levels.empty()) {
        std::fprintf(out, "body_3s_levels %zu spread_sd_db %.1f p10_to_p90_db %.1f\n", levels.size(), std::sqrt(var),
                     levels[levels.size() * 9 / 10] - levels[levels.size() / 10]);
    }
}

// 21 ms frames (1024 at 48 kHz) of the mix: the quietest tenth of those not silent in 8-16 kHz, against the
// mix's mean power over them all; and what each channel alone brings to those frames.
void report_top_octave(std::FILE* out, const std::string& path, int orders) {
    constexpr int SIZE = 1024;
    const Render mix = heard(path, orders, ~std::uint64_t{0});
    const Spectra s = spectra(mix.pcm, SIZE, RATE);
    std::vector<std::pair<double, std::size_t>> top;
    double sum = 0;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        if (db_of_power(s.mean_sq[i]) < SILENT_DB) continue;
        sum += s.mean_sq[i];
        top.push_back({band_power(s, s.frame(i), 8000, 16000), i});
    }
    if (top.empty()) return;
    const double whole = sum / double(top.size());
    std::sort(top.begin(), top.end());
    const std::size_t tenth = top.size() / 10;
    std::fprintf(out, "# the top octave: 21 ms frames of the mix not silent, their 8-16 kHz power against the mix's mean power\n");
    std::fprintf(out, "top_octave_quietest_tenth_db %.1f median_db %.1f\n", db_of_power(top[tenth].first) - db_of_power(whole),
                 db_of_power(top[top.size() / 2].first) - db_of_power(whole));
    std::fprintf(out, "top_octave_in_the_quietest_tenth_by_channel_db");
    for (int c = 0; c < mix.channels; ++c) {
        const Spectra alone = spectra(heard(path, orders, std::uint64_t{1} << c).pcm, SIZE, RATE);
        double p = 0;
        for (std::size_t k = 0; k < tenth && top[k].second < alone.frames(); ++k) p += band_power(alone, alone.frame(top[k].second), 8000, 16000);
        std::fprintf(out, " ch%d %.1f", c, db_of_power(tenth ? p / double(tenth) : 0) - db_of_power(whole));
    }
    std::fprintf(out, "\n");
}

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

// At each section change, the devices that lead into it: a silence of an eighth or more just before it, a riser
// in the order before, a crash on its row 0, a tom fill in the bar before, a pickup (the lead coming in after a
// beat's rest in the bar before and going on into the section), a part dropped (a channel heard at the start of
// the order before and in the section's first order, silent for the last two beats or more before it
// while others play), a snare
// roll (E9x) that swells, its volume rising three times or more, in the bar before.
void report_transitions(std::FILE* out, const Render& r, const xmp_module& m, const Roles& roles) {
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
    std::fprintf(out, "# section changes (orders 5 14 16 20 24 30 37) and what leads into each: a silence of an eighth or more\n"
                      "# just before, a riser in the order before, a crash on row 0, a tom fill in the bar before, a pickup (the\n"
                      "# lead in after a beat's rest in that bar, on into the section), a part dropped (heard at the start of the\n"
                      "# order before and in the section's first order, silent for the last two beats while others play), a\n"
                      "# swelling roll\n"
                      "# (E9x on the snare, its volume rising three times or more in the bar before); each device's count over them all\n");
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
        std::fprintf(out, "section %2d", order);
        for (int k = 0; k < 7; ++k) {
            if (has[k]) std::fprintf(out, " %s%s", KINDS[k], k == 5 ? dropped.c_str() : ""), ++totals[k];
        }
        std::fprintf(out, "\n");
    }
    int kinds = 0;
    std::fprintf(out, "devices");
    for (int k = 0; k < 7; ++k) std::fprintf(out, " %s %d", KINDS[k], totals[k]), kinds += totals[k] > 0;
    std::fprintf(out, " kinds %d\n", kinds);
}

}  // namespace

void report_score(std::FILE* out, const std::string& path, int orders, const Roles& roles) {
    const Loaded loaded(path);
    const Render mix = heard(path, orders, ~std::uint64_t{0}, true);
    if (!loaded.module() || !mix.loaded) return;
    const std::vector<int> pitches = instrument_pitches(*loaded.module());
    const int lead_channel = roles.lead.empty() ? -1 : roles.lead.front();
    const std::vector<Note> lead = notes_of(mix, lead_channel, pitches);
    const Harmony h = harmony_of(mix, *loaded.module(), roles.pad);
    report_lead_line(out, mix, h, lead, lead_channel);
    report_harmony(out, h, notes_of(mix, roles.bass.empty() ? -1 : roles.bass.front(), pitches));
    report_balance(out, path, orders, roles, lead, notes_of(mix, roles.arp.empty() ? -1 : roles.arp.front(), pitches));
    report_arrangement(out, path, orders, roles);
    report_top_octave(out, path, orders);
    report_transitions(out, mix, *loaded.module(), roles);
}

}  // namespace music_levels
