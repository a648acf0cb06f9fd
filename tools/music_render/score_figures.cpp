/*
 * Measures how a module is composed and mixed, and prints the figures. score_figures renders the
 * full mix once with its ticks kept, turns the first lead, bass and arp channels into notes and
 * the pad into a chord for each row, and hands these to helpers that fill one shared ScoreFigures.
 * lead_line and harmony join notes to chords through Harmony's row_of_tick, while balance,
 * arrangement and top_octave make further renders of their own. The measured flag is set last, and
 * report_score prints nothing without it.
 */
#include "tools/music_render/score_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/music_render/loudness_picture.h"
#include "tools/music_render/report_common.h"
#include "tools/music_render/section_changes.h"
#include "tools/music_render/spectrum.h"

namespace music_levels {

namespace {

constexpr int LONG_ROWS = BEAT_ROWS;  // a long note lasts a beat or more
constexpr int REST_ROWS = EIGHTH_ROWS;  // a phrase ends where an eighth's rest or more follows
constexpr int C3_NOTE = 72;           // libxmp's note for period 214, where a sample plays at its own rate
// About 16574 samples a second, the rate of a sample played at C-3; sample_pitch needs it to turn
// notes into frequencies.
constexpr double C3_RATE = 3546895.0 / 214;
constexpr double PI = 3.14159265358979323846;
constexpr double SILENT_DB = -60;

double percent(double part, double whole) { return whole > 0 ? 100 * part / whole : 0; }

// The MIDI note a sample sounds at C-3: its strongest partial, by semitone.
int sample_pitch(const xmp_sample& x) {
    // Pitch is only sought in 8-bit data of 64 samples or more; the -1 makes notes_of fall back on
    // the written note.
    if (x.len < 64 || (x.flg & XMP_SAMPLE_16BIT)) return -1;
    const auto* d = reinterpret_cast<const signed char*>(x.data);
    const bool looped = (x.flg & XMP_SAMPLE_LOOP) && x.lpe - x.lps >= 64;
    // A looped sample is measured on its loop, which is what a held note sounds. An unlooped one
    // skips its first tenth, at most 400 samples, to leave the attack out: with 3000 samples it
    // starts at 300 and spans 2700.
    const int first = looped ? x.lps : std::min(x.len / 10, 400), span = looped ? x.lpe - x.lps : x.len - first;
    // A loop is repeated up to 8192 samples for finer frequency resolution; without one, n never
    // exceeds span, so i % span below does not wrap.
    const int n = std::min(8192, looped ? 8192 : span);
    int best = -1;
    double best_power = 0;
    for (int m = 24; m <= 108; ++m) {
        const double w = 2 * PI * 440 * std::pow(2.0, (m - 69) / 12.0) / C3_RATE;
        double s1 = 0, s2 = 0;
        for (int i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * PI * i / n);
            // Goertzel's recurrence: one pass with two state values measures a single frequency,
            // here repeated for 85 semitones, instead of a full transform.
            const double s = hann * d[first + i % span] + 2 * std::cos(w) * s1 - s2;
            s2 = s1, s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
        // A silent sample never beats 0 and leaves -1; on a tie the lower note stays.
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

// One note of one channel. notes_of fills first, pos, row and pitch at the onset, then end, rows
// and tied when the note closes, and phrase_end once the next onset is known.
struct Note {
    std::size_t first = 0, end = 0;  // ticks: its onset, and the first tick it no longer sounds
    int pos = 0, row = 0;            // where it starts
    double rows = 0;                 // how long it sounds
    int pitch = 0;                   // MIDI, as heard
    bool tied = false;               // it sounds across a barline
    bool phrase_end = false;         // an eighth's rest or more follows it
};

// Ticks in a row, taken as the highest tick number plus one: ticks 0 to 5 give 6. The whole render
// shares this one value, so lengths in rows hold for a module that keeps one speed.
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
    // Ends the note last pushed. With none open it does nothing, so callers need not check, and
    // notes.back() is not reached on an empty list.
    const auto close = [&](std::size_t t) {
        if (!open) return;
        Note& n = notes.back();
        n.end = t, open = false;
        n.rows = double(t - n.first) / speed;
        // The search starts a tick after the onset and stops before the end, so a note that begins
        // or ends exactly on a barline is not tied.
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
            // The sample's own pitch shifts the written note: row_note 85 is note 84, 12 above
            // C-3, and a sample that sounds 57 at C-3 gives 84 - 72 + 57 = 69.
            n.pitch = base < 0 ? note : note - C3_NOTE + base;
            notes.push_back(n);
            open = true;
        } else if (open && (c.volume == 0 || c.period == 0)) {
            close(t);
        }
    }
    close(r.ticks.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // After the last note the rest runs to the end of the render, so a note that sounds to the
        // very end closes no phrase.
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
    // chord, tick and row_in_pattern grow together, one entry for each row as played; row_of_tick
    // leads from a tick to its entry. Two ids in chord are equal exactly when the sample names
    // are.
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
        // Pitch classes are compared, so octaves do not matter: for Am7 the root 9 plus 0, 3, 7,
        // 10 gives 9, 0, 4, 7, and pitch 64 (class 4) is a tone. The double modulo keeps a
        // negative pitch in 0-11.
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
                // emplace leaves a known name's id alone; a new name gets the next index into
                // names.
                const auto [it, fresh] = ids.emplace(name, static_cast<int>(h.names.size()));
                if (fresh) h.names.push_back(name);
                id = it->second;
                break;
            }
            h.chord.push_back(id);
            h.tick.push_back(t);
            h.row_in_pattern.push_back(r.ticks[t].row);
        }
        // Lookups by a note's onset index chord with this, so the render has to begin on a row's
        // first tick.
        h.row_of_tick[t] = static_cast<int>(h.chord.size()) - 1;
    }
    return h;
}

void lead_line(ScoreFigures& f, const Render& r, const Harmony& h, const std::vector<Note>& lead, int channel) {
    int off_eighth = 0, tied = 0, steps = 0, thirds = 0, strong_tones = 0;
    std::vector<double> lengths;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        const Note& n = lead[i];
        off_eighth += n.row % EIGHTH_ROWS == EIGHTH_ROWS / 2;
        tied += n.tied;
        lengths.push_back(n.rows / BEAT_ROWS);
        // A repeated pitch is no move and stays out of the shares: 60, 60, 62, 65 makes two moves,
        // one step and one third.
        if (i > 0 && n.pitch != lead[i - 1].pitch) {
            const int d = std::abs(n.pitch - lead[i - 1].pitch);
            ++f.lead_moves, steps += d <= 2, thirds += d == 3 || d == 4;
        }
        const int id = h.chord[static_cast<std::size_t>(h.row_of_tick[n.first])];
        // A strong beat only counts while the pad has a chord; the comma keeps the tally of chord
        // tones under the same condition.
        if (n.row % (2 * BEAT_ROWS) == 0 && id >= 0) ++f.strong_beat_notes, strong_tones += h.has_tone(id, n.pitch);
    }
    f.lead_notes = static_cast<int>(lead.size());
    f.off_eighth_pct = percent(off_eighth, f.lead_notes), f.tied_pct = percent(tied, f.lead_notes);
    f.median_beats = lengths.empty() ? 0 : median(lengths);
    f.steps_pct = percent(steps, f.lead_moves), f.thirds_pct = percent(thirds, f.lead_moves);
    f.chord_tone_pct = percent(strong_tones, f.strong_beat_notes);
    // Shaping, note by note.
    int sung = 0, deepening = 0, faded = 0;
    for (const Note& n : lead) {
        int levels = 0, deepest = 0;
        bool vibrato = false, fade = false;
        for (std::size_t t = n.first; t < n.end; ++t) {
            const ChannelTick& c = r.at(t, channel);
            for (const auto& [fx, p] : {std::pair<int, int>{c.fxt, c.fxp}, {c.f2t, c.f2p}}) {
                if (fx == 0x04 && p) {
                    vibrato = true;
                    // levels counts the times the depth passes its highest so far within the note:
                    // depths 2, 4, 4, 6 make three, but 6, 4, 2 only one.
                    if ((p & 0x0F) > deepest) deepest = p & 0x0F, ++levels;
                }
                // A volume slide with only its low digit set goes down: A04 fades, A40 does not.
                fade |= fx == 0x0A && (p & 0x0F) && !(p >> 4);
            }
        }
        if (n.rows >= LONG_ROWS) ++f.long_notes, sung += vibrato, deepening += vibrato && levels >= 3;
        if (n.phrase_end) ++f.phrase_ends, faded += fade;
    }
    f.vibrato_pct = percent(sung, f.long_notes), f.deepening_pct = percent(deepening, sung), f.faded_pct = percent(faded, f.phrase_ends);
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
    f.distinct_commands = static_cast<int>(commands.size()), f.slide_speeds = static_cast<int>(slide_speeds.size());
    const auto rate = [&](int first, int last) {
        const auto n = std::count_if(lead.begin(), lead.end(), [&](const Note& x) { return x.pos >= first && x.pos <= last; });
        // Both ends count, and an order is taken as 4.8 s: orders 6 to 13 are 8 orders or 38.4 s,
        // so 96 notes give 2.5 a second.
        return double(n) / ((last - first + 1) * 4.8);
    };
    f.formation_notes_a_second = rate(6, 13), f.drop_notes_a_second = rate(20, 22);
}

void harmony(ScoreFigures& f, const Harmony& h, const std::vector<Note>& bass) {
    for (std::size_t g = 0; g + BAR_ROWS <= h.chord.size(); ++g) {
        // Bars are found by the row in the pattern, so a pattern left early does not shift the
        // grid; a bar that opens without a chord is left out.
        if (h.row_in_pattern[g] % BAR_ROWS || h.chord[g] < 0) continue;
        ++f.chord_bars;
        bool changes = false;
        for (std::size_t k = g + 1; k < g + BAR_ROWS; ++k) changes |= h.chord[k] >= 0 && h.chord[k] != h.chord[k - 1];
        bool same = g >= BAR_ROWS;
        // Held needs a whole bar before this one, with this bar's first chord on all of its rows.
        for (std::size_t k = g >= BAR_ROWS ? g - BAR_ROWS : 0; same && k < g; ++k) same = h.chord[k] == h.chord[g];
        f.two_chord_bars += changes, f.held_bars += same;
    }
    f.loose_bars_pct = percent(f.two_chord_bars + f.held_bars, f.chord_bars);
    std::map<int, int> bass_at_row;  // row -> pitch of a bass onset there
    for (const Note& n : bass) bass_at_row[h.row_of_tick[n.first]] = n.pitch;
    int approached = 0;
    for (std::size_t g = 1; g < h.chord.size(); ++g) {
        if (h.chord[g] < 0 || h.chord[g - 1] < 0 || h.chord[g] == h.chord[g - 1]) continue;
        const int at = static_cast<int>(g);
        auto target = bass_at_row.lower_bound(at);
        auto before = target;
        // The bass may land on the change or one row late. The end check comes before target is
        // read, and the begin check before the step back.
        if (target == bass_at_row.end() || target->first > at + 1 || before == bass_at_row.begin()) continue;
        --before;
        if (before->first < at - BEAT_ROWS) continue;
        ++f.bass_changes;
        const int d = std::abs(target->second - before->second);
        // From 45 to 43 is approached by step; a bass that stays on its pitch counts among the
        // changes but not as approached.
        approached += d >= 1 && d <= 2;
    }
    f.approached_pct = percent(approached, f.bass_changes);
    f.bass_notes = static_cast<int>(bass.size());
    for (std::size_t i = 0; i < bass.size(); ++i) {
        const int root = h.root(h.chord[static_cast<std::size_t>(h.row_of_tick[bass[i].first])]);
        // This stands before the skip below, so semitone moves include notes with no chord over
        // them.
        if (i > 0) f.bass_semitones += std::abs(bass[i].pitch - bass[i - 1].pitch) == 1;
        if (root < 0) continue;
        // The distance above the root within an octave: pitch 52 over root 9 gives 43 % 12 = 7, a
        // fifth.
        const int d = ((bass[i].pitch - root) % 12 + 12) % 12;
        f.bass_roots += d == 0, f.bass_fifths += d == 7, f.bass_thirds += d == 3 || d == 4;
        f.bass_other += d != 0 && d != 7 && d != 3 && d != 4;
    }
}

double power_over(const Render& r, const std::vector<int>& orders) {
    double sum = 0;
    std::uint64_t n = 0;
    // Squares and sample counts are summed apart, so a long order weighs more than a short one,
    // which a mean of the orders' levels would lose. An empty list gives 0.
    for (int o : orders) sum += r.orders[static_cast<std::size_t>(o)].sum_squares, n += r.orders[static_cast<std::size_t>(o)].samples;
    return n ? sum / double(n) / (32768.0 * 32768.0) : 0;
}

void balance(ScoreFigures& f, const std::string& path, int orders, const Roles& roles, const std::vector<Note>& lead,
             const std::vector<Note>& arp) {
    // The levels use all the channels of a role, while the notes in lead and arp come from its
    // first channel only.
    const Render l = heard(path, orders, mask_of(roles.lead)), a = heard(path, orders, mask_of(roles.arp)), b = heard(path, orders, mask_of(roles.bass));
    std::vector<int> with_lead, with_both;
    for (int o = 0; o < orders; ++o) {
        // Orders where the lead is silent would pull its mean down, so they are left out on both
        // sides of the comparisons.
        if (l.orders[static_cast<std::size_t>(o)].rms_dbfs() < SILENT_DB) continue;
        with_lead.push_back(o);
        if (a.orders[static_cast<std::size_t>(o)].rms_dbfs() >= SILENT_DB) with_both.push_back(o);
    }
    // With no order to compare, both sides are -200 dB and the difference is 0.
    f.lead_minus_arp_db = db_of_power(power_over(l, with_both)) - db_of_power(power_over(a, with_both));
    f.lead_minus_bass_db = db_of_power(power_over(l, with_lead)) - db_of_power(power_over(b, with_lead));
    int inside = 0;
    // Start values outside the range of notes: the first note found replaces them, and
    // report_score prints a dash if none does.
    f.lead_low = f.arp_low = 999, f.lead_high = f.arp_high = -999;
    for (int o = 0; o < orders; ++o) {
        int low = 999, high = -999;
        for (const Note& n : lead) {
            if (n.pos == o) low = std::min(low, n.pitch), high = std::max(high, n.pitch);
        }
        if (low > high) continue;
        f.lead_low = std::min(f.lead_low, low), f.lead_high = std::max(f.lead_high, high);
        for (const Note& n : arp) {
            if (n.pos != o) continue;
            ++f.arp_beside_lead, inside += n.pitch >= low && n.pitch <= high;
            f.arp_low = std::min(f.arp_low, n.pitch), f.arp_high = std::max(f.arp_high, n.pitch);
        }
    }
    f.arp_in_lead_band_pct = percent(inside, f.arp_beside_lead);
}

void arrangement(ScoreFigures& f, const std::string& path, int orders, const Roles& roles) {
    const Render pad = heard(path, orders, mask_of(roles.pad));
    double low = 0, high = -200;
    for (std::size_t i = 1; i + 1 < SHOW_SCENES.size(); ++i) {
        std::vector<int> span;
        for (int o = SHOW_SCENES[i].first_order; o <= SHOW_SCENES[i].last_order && o < orders; ++o) span.push_back(o);
        // A scene past the last order rendered has an empty span, reads -200 dB and counts as one
        // without the pad.
        const double db = db_of_power(power_over(pad, span));
        f.pad_by_scene.push_back({SHOW_SCENES[i].name, db});
        if (db < SILENT_DB) {
            ++f.scenes_without_pad;
        } else {
            low = std::min(low, db), high = std::max(high, db);
        }
    }
    // Fewer than two scenes with the pad give 0: with none, high is still -200, under low's 0.
    f.pad_span_db = high > low ? high - low : 0.0;
    RenderRequest request{path, orders, 3 * RATE, false};
    const Render mix = render(request);
    std::vector<double> levels;
    for (std::size_t w = 0; w < mix.windows.size(); ++w) {
        const std::int64_t first = std::int64_t(w) * 3 * RATE;
        // Only windows wholly within orders 5 to 36 count; one that straddles an edge would mix in
        // levels from outside the body.
        if (first >= 5 * ORDER_FRAMES && first + 3 * RATE <= std::min(37, orders) * ORDER_FRAMES) levels.push_back(mix.windows[w].rms_dbfs());
    }
    if (levels.empty()) return;
    std::sort(levels.begin(), levels.end());
    double mean = 0, var = 0;
    for (double v : levels) mean += v / double(levels.size());
    for (double v : levels) var += (v - mean) * (v - mean) / double(levels.size());
    f.body_windows = static_cast<int>(levels.size()), f.body_sd_db = std::sqrt(var);
    // Read straight from the sorted levels: with 50 windows, index 45 minus index 5.
    f.body_spread_db = levels[levels.size() * 9 / 10] - levels[levels.size() / 10];
}

// 21 ms frames (1024 at 48 kHz) of the mix: the quietest tenth of those not silent in 8-16 kHz, against the
// mix's mean power over them all; and, when asked, what each channel alone brings to those frames.
void top_octave(ScoreFigures& f, const std::string& path, int orders, bool by_channel) {
    constexpr int SIZE = 1024;
    const Render mix = heard(path, orders, ~std::uint64_t{0});
    const Spectra s = spectra(mix.pcm, SIZE, RATE);
    std::vector<std::pair<double, std::size_t>> top;
    double sum = 0;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        // Silent frames would crowd into the quietest tenth, so they are dropped before the sort.
        if (db_of_power(s.mean_sq[i]) < SILENT_DB) continue;
        sum += s.mean_sq[i];
        // The frame number goes along with the power, so after the sort the same moments can be
        // found in the renders of single channels.
        top.push_back({band_power(s, s.frame(i), 8000, 16000), i});
    }
    if (top.empty()) return;
    const double whole = db_of_power(sum / double(top.size()));
    std::sort(top.begin(), top.end());
    // With 200 frames, top[0] to top[19] are the quietest tenth, and top[20], the next one up,
    // gives the level reported for it.
    const std::size_t tenth = top.size() / 10;
    f.top_octave_tenth_db = db_of_power(top[tenth].first) - whole;
    f.top_octave_median_db = db_of_power(top[top.size() / 2].first) - whole;
    for (int c = 0; by_channel && c < mix.channels; ++c) {
        const Spectra alone = spectra(heard(path, orders, std::uint64_t{1} << c).pcm, SIZE, RATE);
        double p = 0;
        for (std::size_t k = 0; k < tenth && top[k].second < alone.frames(); ++k) p += band_power(alone, alone.frame(top[k].second), 8000, 16000);
        f.top_octave_by_channel_db.push_back(db_of_power(tenth ? p / double(tenth) : 0) - whole);
    }
}

}  // namespace

ScoreFigures score_figures(const std::string& path, int orders, const Roles& roles, bool by_channel) {
    ScoreFigures f;
    const Loaded loaded(path);
    // The ticks are kept here because notes_of, harmony_of and lead_line read them.
    const Render mix = heard(path, orders, ~std::uint64_t{0}, true);
    if (!loaded.module() || !mix.loaded) return f;
    const std::vector<int> pitches = instrument_pitches(*loaded.module());
    // The -1 for a role without channels makes notes_of return an empty list.
    const auto first = [](const std::vector<int>& channels) { return channels.empty() ? -1 : channels.front(); };
    const std::vector<Note> lead = notes_of(mix, first(roles.lead), pitches);
    const Harmony h = harmony_of(mix, *loaded.module(), roles.pad);
    lead_line(f, mix, h, lead, first(roles.lead));
    harmony(f, h, notes_of(mix, first(roles.bass), pitches));
    balance(f, path, orders, roles, lead, notes_of(mix, first(roles.arp), pitches));
    arrangement(f, path, orders, roles);
    top_octave(f, path, orders, by_channel);
    section_changes(f, mix, *loaded.module(), roles);
    f.measured = true;
    return f;
}

void report_score(std::FILE* out, const std::string& path, int orders, const Roles& roles) {
    const ScoreFigures f = score_figures(path, orders, roles, true);
    if (!f.measured) return;
    static const char* const NAMES[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // 60 is C4, as 60 / 12 - 1 = 4. The 999 and -999 that balance leaves when it finds no note
    // come out as a dash.
    const auto name = [](int midi) { return midi < 0 || midi > 200 ? std::string("-") : NAMES[midi % 12] + std::to_string(midi / 12 - 1); };
    std::fprintf(out, "# the lead's line: notes as heard (an onset to the next or to silence); a move is a change of pitch,\n"
                      "# a step 1-2 semitones, a third 3-4; beats 1 and 3 are rows 0 and 16 of a 32-row bar, the chord the pad's\n");
    std::fprintf(out, "lead_notes %d off_eighth_sixteenths %.0f%% tied_over_a_barline %.1f%% median_beats %.2f\n", f.lead_notes,
                 f.off_eighth_pct, f.tied_pct, f.median_beats);
    std::fprintf(out, "lead_moves %d steps %.0f%% thirds %.0f%%\n", f.lead_moves, f.steps_pct, f.thirds_pct);
    std::fprintf(out, "lead_on_beats_1_and_3 %d chord_tones %.0f%%\n", f.strong_beat_notes, f.chord_tone_pct);
    std::fprintf(out, "# long notes last a beat or more; a deepening vibrato's 4xy depth rises through three values or more;\n"
                      "# a phrase ends where an eighth's rest or more follows, faded by a volume slide down during the note\n");
    std::fprintf(out, "lead_long_notes %d with_vibrato %.0f%% of_those_deepening %.0f%%\n", f.long_notes, f.vibrato_pct, f.deepening_pct);
    std::fprintf(out, "lead_phrase_ends %d faded %.0f%%\n", f.phrase_ends, f.faded_pct);
    std::fprintf(out, "lead_distinct_commands %d (effect and parameter) slide_speeds %d\n", f.distinct_commands, f.slide_speeds);
    std::fprintf(out, "lead_notes_a_second formation(6-13) %.2f drop(20-22) %.2f\n", f.formation_notes_a_second, f.drop_notes_a_second);
    std::fprintf(out, "# harmony: the pad's chord row by row; a bar holds two chords when it changes inside the bar, is held\n"
                      "# when the chord of the whole bar before goes on; a change is approached by step when the bass's\n"
                      "# last note in the beat before it lies 1-2 semitones from its note at the change\n");
    std::fprintf(out, "chord_bars %d with_two_chords %d held_from_the_bar_before %d together %.0f%%\n", f.chord_bars, f.two_chord_bars,
                 f.held_bars, f.loose_bars_pct);
    std::fprintf(out, "chord_changes_with_the_bass_moving %d approached_by_step %.0f%%\n", f.bass_changes, f.approached_pct);
    std::fprintf(out, "bass_notes %d roots %d fifths %d thirds %d other %d semitone_moves %d\n", f.bass_notes, f.bass_roots, f.bass_fifths,
                 f.bass_thirds, f.bass_other, f.bass_semitones);
    std::fprintf(out, "# balance over the orders where the lead plays (and the arp channel too, for the arp)\n");
    std::fprintf(out, "lead_minus_arp_db %+.1f lead_minus_bass_db %+.1f\n", f.lead_minus_arp_db, f.lead_minus_bass_db);
    std::fprintf(out, "# the arp channel's notes in the lead's band: within the lowest and highest note the lead sounds in the same order\n");
    std::fprintf(out, "lead_range %s-%s arp_range_beside_it %s-%s arp_notes_beside_the_lead %d in_its_band %.0f%%\n", name(f.lead_low).c_str(),
                 name(f.lead_high).c_str(), name(f.arp_low).c_str(), name(f.arp_high).c_str(), f.arp_beside_lead, f.arp_in_lead_band_pct);
    std::fprintf(out, "# the pad alone by scene, between the title and the finale (-99: silent)\n");
    for (const auto& [scene, db] : f.pad_by_scene) std::fprintf(out, "pad_level %s %.1f\n", scene.c_str(), std::max(db, -99.0));
    std::fprintf(out, "pad_level_span_db %.1f scenes_without_it %d\n", f.pad_span_db, f.scenes_without_pad);
    std::fprintf(out, "# the body (orders 5-36) in 3 s windows of the mix: their RMS's standard deviation, and its 10th to 90th percentile\n");
    std::fprintf(out, "body_3s_levels %d spread_sd_db %.1f p10_to_p90_db %.1f\n", f.body_windows, f.body_sd_db, f.body_spread_db);
    std::fprintf(out, "# the top octave: 21 ms frames of the mix not silent, their 8-16 kHz power against the mix's mean power\n");
    std::fprintf(out, "top_octave_quietest_tenth_db %.1f median_db %.1f\n", f.top_octave_tenth_db, f.top_octave_median_db);
    std::fprintf(out, "top_octave_in_the_quietest_tenth_by_channel_db");
    for (std::size_t c = 0; c < f.top_octave_by_channel_db.size(); ++c) std::fprintf(out, " ch%zu %.1f", c, f.top_octave_by_channel_db[c]);
    // The leading newline ends the line of channel levels printed by the loop above.
    std::fprintf(out, "\n# section changes (orders 5 14 16 20 24 30 37) and what leads into each: a silence of an eighth or more\n"
                      "# just before, a riser in the order before, a crash on row 0, a tom fill in the bar before, a pickup (the\n"
                      "# lead in after a beat's rest in that bar, on into the section), a part dropped (heard at the start of the\n"
                      "# order before and in the section's first order, silent for the last two beats while others play), a\n"
                      "# swelling roll (E9x on the snare, its volume rising three times or more in the bar before); each\n"
                      "# device's count over them all\n");
    // The format puts no space after the order, so the devices text has to bring its own.
    for (const auto& [order, devices] : f.sections) std::fprintf(out, "section %2d%s\n", order, devices.c_str());
    std::fprintf(out, "devices");
    for (const auto& [device, n] : f.devices) std::fprintf(out, " %s %d", device.c_str(), n);
    std::fprintf(out, " kinds %d\n", f.device_kinds);
}

}  // namespace music_levels
