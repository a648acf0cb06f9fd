/*
 * Measures a module by rendering it, with all channels mixed or only chosen ones, and prints the
 * results as text. The mix figures come from one render plus a walk through the module's patterns.
 * The part figures start from a full mix, which must load before anything else runs; further
 * renders of the drums, kick, bass and pad are then handed to one helper each, while chords and
 * lead are read from the mix's tick states. Positions are counted in stereo frames, but pcm holds
 * two samples per frame, so indexes and sizes differ by a factor of two.
 */
#include "tools/music_render/module_report.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "tools/music_render/lufs.h"
#include "tools/music_render/module_levels.h"
#include "tools/music_render/report_common.h"
#include "tools/music_render/spectrum.h"

namespace music_levels {

namespace {

// At 48 kHz this window lasts 85 ms and its bins lie 11.7 Hz apart. The lowest band in band_levels
// runs from 50 to 63 Hz and holds one bin centre, 58.6 Hz. A window of 2048 would have centres at
// 46.9 and 70.3 Hz and none inside that band.
constexpr int FFT = 4096;
// Half an order: 230400 / 2 = 115200 stereo frames, or 2.4 s. Bars are cut at multiples of this
// from frame 0, or from an order change, not from the rows played.
constexpr std::int64_t BAR_FRAMES = ORDER_FRAMES / 2;
// Frames of the mix below this level stay out of the medians, and pad notes that follow such a
// level are not counted as changes.
constexpr double SILENT_DB = -60;



// Reads the patterns rather than a render. It goes through the order list, so a pattern used in
// three orders adds its cells three times. The map keeps the effects sorted by name, which makes
// the output of two runs easy to compare.
void report_census(std::FILE* out, const std::string& path) {
    const Loaded loaded(path);
    if (!loaded.module()) return;
    const xmp_module& m = *loaded.module();
    std::map<std::string, int> counts;
    int notes = 0;
    for (int o = 0; o < m.len; ++o) {
        const int p = m.xxo[o];
        // An order entry may be a marker without a pattern behind it; using it as an index would
        // read past the pattern table.
        if (p >= m.pat) continue;
        for (int c = 0; c < m.chn; ++c) {
            const xmp_track& track = *m.xxt[m.xxp[p]->index[c]];
            for (int row = 0; row < track.rows; ++row) {
                const xmp_event& e = track.event[row];
                // Values from 0x80 up are special events such as key-off, and zero is an empty
                // cell, so neither counts as a note.
                if (e.note && e.note < 0x80) ++notes;
                // A cell has two effect columns and each is counted by itself, so one cell can add
                // two to the census.
                if (does_something(e.fxt, e.fxp) && (e.fxt || e.fxp)) ++counts[effect_name(e.fxt, e.fxp)];
                if (does_something(e.f2t, e.f2p) && (e.f2t || e.f2p)) ++counts[effect_name(e.f2t, e.f2p)];
            }
        }
    }
    std::fprintf(out, "# effect census: cells heard through the order list whose effect does something\n");
    std::fprintf(out, "channels %d orders %d notes %d\n", m.chn, m.len, notes);
    for (const auto& [name, n] : counts) std::fprintf(out, "effect %s %d\n", name.c_str(), n);
}

}  // namespace

// Builds a new list in the order kick, snare, hat. Channels are not deduplicated: one named under
// two parts appears twice.
std::vector<int> Roles::drums() const {
    std::vector<int> all = kick;
    all.insert(all.end(), snare.begin(), snare.end());
    all.insert(all.end(), hat.begin(), hat.end());
    return all;
}

// Splits at commas, then at '=', then at '+': "pad=6+7" replaces the pad's list with {6, 7}. Empty
// text succeeds and changes nothing, and "fx=" leaves that part with no channels. On a false
// return, the items before the bad one have already been stored, so the caller should not go on
// with these roles.
bool parse_roles(const std::string& text, Roles& roles) {
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string part = item.substr(0, eq);
        std::vector<int> channels;
        std::stringstream list(item.substr(eq + 1));
        std::string number;
        while (std::getline(list, number, '+')) channels.push_back(std::atoi(number.c_str()));
        std::vector<int>* slot = part == "kick" ? &roles.kick : part == "snare" ? &roles.snare : part == "hat" ? &roles.hat
                               : part == "bass" ? &roles.bass : part == "lead" ? &roles.lead : part == "pad" ? &roles.pad
                               : part == "arp" ? &roles.arp : part == "fx" ? &roles.fx : nullptr;
        if (!slot) return false;
        *slot = channels;
    }
    return true;
}

void report_mix(std::FILE* out, const std::string& path, bool whole_song, int orders) {
    // The fourth field is keep_pcm; the spectra, the LUFS figure and the length all need the
    // samples.
    RenderRequest request{path, orders, 4'800, true};
    request.whole_song = whole_song;
    const Render r = render(request);
    if (!r.loaded) {
        std::fprintf(out, "error %s\n", r.error.c_str());
        return;
    }
    int peak = 0;
    // The levels are kept per order, so the peak of the whole render is the largest of theirs.
    for (const Level& l : r.orders) peak = std::max(peak, l.peak);
    const Spectra s = spectra(r.pcm, FFT, RATE);
    std::vector<double> flat, filled;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        // Skipping quiet frames keeps pauses and fade-outs from pulling the medians away from the
        // sound of the music itself.
        if (db_of_power(s.mean_sq[i]) < SILENT_DB) continue;
        flat.push_back(flatness(s, s.frame(i), 200, 4000));
        filled.push_back(fill(s, s.frame(i), 200, 4000, 40));
    }
    std::fprintf(out, "# the mix, libxmp at 48 kHz\n");
    std::fprintf(out, "seconds %.1f\n", double(r.pcm.size() / 2) / RATE);
    std::fprintf(out, "lufs_integrated %.1f\n", integrated_lufs(r.pcm));
    std::fprintf(out, "peak_dbfs %.2f\n", dbfs(peak));
    // Both sums are energies, hence 10 and not 20 times the logarithm: a side with a tenth of the
    // mid's energy prints -10.0. The lower bound of 1 keeps the division defined when the mid is
    // silent.
    std::fprintf(out, "side_to_mid_db %.1f\n", 10 * std::log10(r.side_squares / std::max(r.mid_squares, 1.0)));
    std::fprintf(out, "flatness_median_200_4000hz %.4f\n", median(flat));
    std::fprintf(out, "fill_median_pct %.0f  (200-4000 Hz bins within 40 dB of the frame's peak)\n", 100 * median(filled));
    report_census(out, path);
}

namespace {

// 24 bands a third of an octave wide from 50 Hz: mean power over [first, last) frames.
std::vector<double> band_levels(const Spectra& s, std::int64_t first, std::int64_t last) {
    // Band b starts at 50 * 2^(b/3) Hz, so three bands make an octave: band 0 is 50 to 63 Hz, band
    // 3 starts at 100 Hz, and the last ends at 12800 Hz.
    std::vector<double> bands(24, 0.0);
    int n = 0;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        // Only windows that lie wholly in the range count. One that straddled an order boundary
        // would mix the sound of both sides and shrink the difference being measured.
        if (s.start_frame(i) < first || s.start_frame(i) + s.size > last) continue;
        ++n;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const double low = 50 * std::pow(2.0, double(b) / 3), high = low * std::pow(2.0, 1.0 / 3);
            bands[b] += band_power(s, s.frame(i), low, high);
        }
    }
    // Averages power first and converts to dB afterwards. The -90 dB floor also covers a range
    // without any whole window, and it limits how much a nearly empty band can add to a distance.
    for (double& b : bands) b = std::max(db_of_power(n ? b / n : 0), -90.0);
    return bands;
}

void report_boundaries(std::FILE* out, const Render& mix, int orders) {
    const Spectra s = spectra(mix.pcm, FFT, RATE);
    struct Boundary {
        int order;
        double level_db, change;
    };
    std::vector<Boundary> all;
    for (const OrderChange& c : mix.changes) {
        // The first and last orders are left out: with 40 orders, changes to 1 through 38 are
        // kept.
        if (c.to < 1 || c.to > orders - 2) continue;
        const double before = mean_square(mix.pcm, c.at_frame - BAR_FRAMES, c.at_frame);
        const double after = mean_square(mix.pcm, c.at_frame, c.at_frame + BAR_FRAMES);
        const auto a = band_levels(s, c.at_frame - BAR_FRAMES, c.at_frame), b = band_levels(s, c.at_frame, c.at_frame + BAR_FRAMES);
        double d = 0;
        // The squared band differences are averaged before the root. If all 24 bands move by 6 dB
        // the change is 6.0; if a single band moves by 24 dB it is sqrt(576 / 24) = 4.9.
        for (std::size_t i = 0; i < a.size(); ++i) d += (b[i] - a[i]) * (b[i] - a[i]);
        all.push_back({c.to, db_of_power(after) - db_of_power(before), std::sqrt(d / double(a.size()))});
    }
    // Sorting a copy leaves the boundaries in playing order for printing, while each one's rank is
    // looked up in the sorted list.
    std::vector<Boundary> ranked = all;
    std::sort(ranked.begin(), ranked.end(), [](const Boundary& x, const Boundary& y) { return x.change > y.change; });
    std::fprintf(out, "# order boundaries: 2.4 s after against 2.4 s before; change is the RMS difference of\n"
                      "# third-octave band levels (dB), ranked from the largest\n");
    for (const Boundary& b : all) {
        const auto rank = std::find_if(ranked.begin(), ranked.end(), [&](const Boundary& x) { return x.order == b.order; }) - ranked.begin() + 1;
        std::fprintf(out, "boundary %2d level %+6.1f dB change %5.1f rank %2td\n", b.order, b.level_db, b.change, rank);
    }
}

void report_drum_bars(std::FILE* out, const Render& drums) {
    // Whole bars only; a remainder shorter than 2.4 s is dropped, so the memcmp calls below never
    // read past the samples.
    const std::int64_t bars = static_cast<std::int64_t>(drums.pcm.size() / 2) / BAR_FRAMES;
    const auto bar = [&](std::int64_t i) { return drums.pcm.data() + 2 * i * BAR_FRAMES; };
    const std::size_t bytes = static_cast<std::size_t>(2 * BAR_FRAMES) * sizeof(std::int16_t);
    int heard = 0, earlier = 0, previous = 0, run = 1, longest = 1;
    std::int64_t longest_end = 0;
    std::vector<std::int64_t> seen;
    for (std::int64_t i = 0; i < bars; ++i) {
        if (peak_of(drums.pcm, i * BAR_FRAMES, (i + 1) * BAR_FRAMES) == 0) {
            // Silent bars are neither counted nor remembered. Otherwise rests would match each
            // other and pass for repeated drumming. They also end a run.
            run = 1;
            continue;
        }
        ++heard;
        const bool same_as_previous = i > 0 && std::memcmp(bar(i), bar(i - 1), bytes) == 0;
        const bool same_as_earlier = std::any_of(seen.begin(), seen.end(), [&](std::int64_t j) { return std::memcmp(bar(i), bar(j), bytes) == 0; });
        previous += same_as_previous;
        earlier += same_as_earlier;
        // A run counts the bars in it, so a bar that differs from the one before starts again at
        // 1. If bars 4, 5 and 6 are identical, the run reaches 3 and longest_end is 7, which
        // prints as 9.6-16.8 s. The strict comparison below keeps the first of several equally
        // long runs.
        run = same_as_previous ? run + 1 : 1;
        if (run > longest) longest = run, longest_end = i + 1;
        seen.push_back(i);
    }
    std::fprintf(out, "# drum bars (2.4 s) of the drum channels alone, compared sample for sample\n");
    std::fprintf(out, "drum_bars heard %d same_as_an_earlier %d same_as_the_previous %d longest_run %d", heard, earlier, previous, longest);
    if (longest > 1) std::fprintf(out, " (%.1f-%.1f s)", double((longest_end - longest) * BAR_FRAMES) / RATE, double(longest_end * BAR_FRAMES) / RATE);
    std::fprintf(out, "\n");
}

// Energy share of a part's render by band, and the frames where two parts share a band.
void report_bass_and_kick(std::FILE* out, const Render& bass, const Render& kick, int orders) {
    const Spectra b = spectra(bass.pcm, FFT, RATE), k = spectra(kick.pcm, FFT, RATE);
    double total = 0, low = 0, high = 0;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        total += band_power(b, b.frame(i), 0, 24000);
        low += band_power(b, b.frame(i), 0, 100);
        high += band_power(b, b.frame(i), 200, 24000);
    }
    std::fprintf(out, "# bass and kick alone\n");
    // Energy from 100 to 200 Hz is in neither share, so the two need not add up to 100%. The tiny
    // divisor keeps a silent bass at 0%.
    std::fprintf(out, "bass_energy below_100hz %.1f%% above_200hz %.1f%%\n", 100 * low / std::max(total, 1e-20), 100 * high / std::max(total, 1e-20));
    int frames = 0, shared = 0;
    // Orders 20 to 22 by their nominal length: 96 s to 110.4 s. A render of 20 orders or fewer
    // leaves the range empty, and the figure then prints as 0%.
    const std::int64_t first = 20 * ORDER_FRAMES, last = std::min(23, orders) * ORDER_FRAMES;
    // Both spectra use the same window and rate, so index i means the same moment in each; the
    // shorter render sets the end.
    for (std::size_t i = 0; i < std::min(b.frames(), k.frames()); ++i) {
        if (b.start_frame(i) < first || b.start_frame(i) + FFT > last) continue;
        ++frames;
        const double kb = db_of_power(band_power(k, k.frame(i), 35, 120)), bb = db_of_power(band_power(b, b.frame(i), 35, 120));
        shared += kb > -40 && bb > -40;
    }
    std::fprintf(out, "drop_kick_and_bass_both_above_-40db_in_35_120hz %.0f%% of frames (orders 20-22)\n", frames ? 100.0 * shared / frames : 0.0);
    double kick_total = 0, kick_top = 0;
    for (std::size_t i = 0; i < k.frames(); ++i) {
        kick_total += band_power(k, k.frame(i), 0, 24000);
        kick_top += band_power(k, k.frame(i), 5000, 24000);
    }
    std::fprintf(out, "kick_energy_above_5khz_db %.1f (against its whole)\n", db_of_power(kick_top / std::max(kick_total, 1e-20)));
    // Its attack in 5 ms frames: where a click at the sample's Nyquist would stand.
    const Spectra fine = spectra(kick.pcm, 256, RATE);
    // The two maxima are taken separately and may come from different frames. The result compares
    // the strongest click with the strongest moment of the kick, not the spectrum of one frame.
    double loudest = 0, click = 0;
    for (std::size_t i = 0; i < fine.frames(); ++i) {
        loudest = std::max(loudest, band_power(fine, fine.frame(i), 0, 24000));
        click = std::max(click, band_power(fine, fine.frame(i), 7000, 9500));
    }
    std::fprintf(out, "kick_7000_9500hz_db %.1f (its loudest 5 ms there, against its loudest 5 ms)\n",
                 db_of_power(click / std::max(loudest, 1e-20)));
}

// Every kick's peak in its first row and its level over the next three rows.
void report_kick_hits(std::FILE* out, const Render& kick, const std::vector<int>& channels) {
    // Assumes six ticks to a row. With ticks of 600 frames, a row is 3600 frames or 75 ms, and 32
    // rows fill one bar.
    const std::int64_t row = 6 * kick.tick_frames;
    // The key tells whether the hit fell on row 0 of its pattern; the other hits are the baseline
    // it is compared with.
    std::map<bool, std::vector<double>> peak, tail;
    std::set<int> volumes;
    for (std::size_t t : onsets(kick, channels)) {
        if (kick.ticks[t].pos < 30 || kick.ticks[t].pos > 36) {
            // Volumes are collected from hits in every order, while levels are compared only in
            // orders 30 to 36.
            for (int c : channels) volumes.insert(kick.at(t, c).volume);
            continue;
        }
        const std::int64_t f = kick.ticks[t].frame;
        const bool first = kick.ticks[t].row == 0;
        peak[first].push_back(dbfs(peak_of(kick.pcm, f, f + row)));
        tail[first].push_back(db_of_power(mean_square(kick.pcm, f + row, f + 4 * row)));
        for (int c : channels) volumes.insert(kick.at(t, c).volume);
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        // Averages the dB values themselves, not their powers. An empty group gives 0 instead of a
        // division by zero.
        return v.empty() ? 0.0 : s / double(v.size());
    };
    std::fprintf(out, "kick_volumes");
    for (int v : volumes) std::fprintf(out, " %d", v);
    std::fprintf(out, "\nkick_row0_minus_others orders 30-36: peak %+.1f dB, rows 1-3 after %+.1f dB\n", mean(peak[true]) - mean(peak[false]),
                 mean(tail[true]) - mean(tail[false]));
}

// At each new pad note: the level of the 200 ms before it against the quietest
// 30 ms (stepped by 10 ms) from a row before it to two rows after.
void report_pad(std::FILE* out, const Render& pad, const std::vector<int>& channels) {
    const std::int64_t row = 6 * pad.tick_frames, window = 1'440, step = 480;
    double worst = 0;
    std::size_t worst_tick = 0;
    int changes = 0;
    for (std::size_t t : onsets(pad, channels)) {
        const std::int64_t f = pad.ticks[t].frame;
        // The reference ends one row ahead of the note, where the search below begins, so a dip
        // just before the change cannot lower the level it is measured against.
        const double before = db_of_power(mean_square(pad.pcm, f - row - RATE / 5, f - row));
        if (before < SILENT_DB) continue;
        ++changes;
        // Starting at 0 means that only drops count; a new note louder than the old gives no dip.
        // With 200 ms at -20 dB and a quietest window at -32 dB, low becomes -12 and the dip is 12
        // dB.
        double low = 0;
        for (std::int64_t w = f - row; w < f + 2 * row; w += step) low = std::min(low, db_of_power(mean_square(pad.pcm, w, w + window)) - before);
        if (-low > worst) worst = -low, worst_tick = t;
    }
    // The position is looked up only when there were changes, since without them the tick list may
    // be empty.
    std::fprintf(out, "# the pad alone\npad_changes %d worst_dip_db %.1f at order %d row %d\n", changes, worst,
                 changes ? pad.ticks[worst_tick].pos : 0, changes ? pad.ticks[worst_tick].row : 0);
}

// The lead's pitch tick by tick; the vibrato's swing on each note, and how long after the note it starts.
void report_lead(std::FILE* out, const Render& r, int channel, const std::string& pitch_path) {
    // With an empty path, or a file that cannot be opened, track stays null and only the summary
    // is printed.
    std::FILE* track = pitch_path.empty() ? nullptr : std::fopen(pitch_path.c_str(), "w");
    if (track) std::fprintf(track, "# seconds order row tick note period cents_from_note_start\n");
    std::map<int, double> swing;  // note -> widest half swing, cents
    int earliest = 1 << 30, notes = 0, slides = 0;
    std::size_t start = 0;
    std::uint32_t start_period = 0, low = 0, high = 0;
    int vib_from = -1;
    // Books the vibrato of the note that began at start, so it must run before start moves on. A
    // zero low means no vibrato was seen; vib_from is set together with low, so the -1 never
    // reaches earliest.
    auto close = [&](std::size_t t) {
        if (low && high && start_period) {
            const int note = r.at(start, channel).note;
            // Half of the full swing, hence 600 and not 1200 cents per octave: periods a semitone
            // apart give +-50. The factor of 4096 in the periods cancels in the ratio.
            swing[note] = std::max(swing[note], 600 * std::log2(double(high) / double(low)));
            earliest = std::min(earliest, vib_from);
        }
        (void)t;
        low = high = 0;
        vib_from = -1;
    };
    int row_count = 0;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        const ChannelTick& c = r.at(t, channel);
        if (r.ticks[t].tick == 0) ++row_count;
        if (is_onset(r, t, channel)) {
            close(t);
            start = t, start_period = c.period, ++notes;
            // Comes after the increment above, so the row a note starts in is row 0 and the next
            // one is row 1.
            row_count = 0;
        }
        // Tested on tick 0 only, so that a slide lasting a whole row counts once. A row without a
        // note just continues an earlier slide.
        if (r.ticks[t].tick == 0 && (c.fxt == 0x03 || c.f2t == 0x03) && c.row_note) ++slides;
        const bool vibrato = c.fxt == 0x04 || c.f2t == 0x04;
        if (vibrato && c.period && c.volume) {
            if (vib_from < 0) vib_from = row_count;
            low = low ? std::min(low, c.period) : c.period;
            high = std::max(high, c.period);
        }
        if (track && c.period && c.volume) {
            // A shorter period is a higher pitch, so the start period goes on top of the fraction
            // and cents are positive above the starting pitch.
            std::fprintf(track, "%.4f %d %d %d %d %u %.1f\n", double(r.ticks[t].frame) / RATE, r.ticks[t].pos, r.ticks[t].row, r.ticks[t].tick,
                         c.note, c.period, start_period ? 1200 * std::log2(double(start_period) / c.period) : 0.0);
        }
    }
    // No further onset follows the last note, so it is closed here.
    close(r.ticks.size());
    if (track) std::fclose(track);
    double widest = 0;
    std::fprintf(out, "# the lead: vibrato half swing by note (tracker names: C-3 is libxmp's note 72), cents\nlead_notes %d slides_into_notes %d\n", notes, slides);
    for (const auto& [note, cents] : swing) {
        static const char* const NAMES[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
        // Note 72 gives 72 % 12 = 0 and 72 / 12 - 3 = 3, or C-3; note 69 gives A-2.
        std::fprintf(out, "lead_vibrato %s%d +-%.0f\n", NAMES[note % 12], note / 12 - 3, cents);
        widest = std::max(widest, cents);
    }
    std::fprintf(out, "lead_vibrato_widest +-%.0f cents, earliest from row %d of a note\n", widest, swing.empty() ? 0 : earliest);
}


// The chord of each bar: the pad's sample at the bar's first row, over the bass's note.
void report_chords(std::FILE* out, const std::string& path, const Render& r, const std::vector<int>& pads, const std::vector<int>& basses) {
    // Opens the module again because a Render carries instrument numbers but not the names the
    // chords are read from.
    const Loaded loaded(path);
    if (!loaded.module()) return;
    std::map<std::string, int> names;
    int bars = 0, plain = 0, sevenths = 0, suspended = 0, inverted = 0;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        // Looks at tick 0 of rows 0, 32 and so on, which gives one look per bar.
        if (r.ticks[t].tick != 0 || r.ticks[t].row % 32 != 0) continue;
        for (int c : pads) {
            const ChannelTick& x = r.at(t, c);
            if (!x.volume) continue;
            const std::string name = loaded.module()->xxi[x.instrument].name;
            const auto [root, quality] = chord_of(name, x.note);
            if (root < 0) continue;
            int bass = -1;
            for (int b : basses) {
                // If several bass channels sound, the last in the list wins. Notes are reduced to
                // 0 to 11 to compare with the root whatever the octave; with no bass, -1 stays and
                // the chord is not an inversion.
                if (r.at(t, b).volume && r.at(t, b).period) bass = r.at(t, b).note % 12;
            }
            const bool inversion = bass >= 0 && bass != root;
            ++bars, ++names[name];
            sevenths += quality.find('7') != std::string::npos;
            suspended += quality.find("sus") != std::string::npos;
            inverted += inversion;
            // The counts overlap: an "m7" chord over a bass other than its root adds to both
            // sevenths and inversions. Plain means major or minor with no inversion.
            plain += (quality.empty() || quality == "m") && !inversion;
            // The first pad channel with a recognised chord speaks for the bar, so no bar is
            // counted twice.
            break;
        }
    }
    std::fprintf(out, "# chords: the pad's on each bar, over the bass\n");
    std::fprintf(out, "chord_bars %d plain_triads %d sevenths %d suspended %d bass_inversions %d distinct_pads %zu\n", bars, plain,
                 sevenths, suspended, inverted, names.size());
}

}  // namespace

// The mix keeps its ticks for the chords and the lead, and the kick and pad renders keep theirs
// for finding onsets. The drums and bass are judged by samples alone.
void report_parts(std::FILE* out, const std::string& path, int orders, const Roles& roles, const std::string& pitch_path) {
    const Render mix = heard(path, orders, ~std::uint64_t{0}, true);
    if (!mix.loaded) {
        std::fprintf(out, "error %s\n", mix.error.c_str());
        return;
    }
    report_boundaries(out, mix, orders);
    report_drum_bars(out, heard(path, orders, mask_of(roles.drums())));
    const Render kick = heard(path, orders, mask_of(roles.kick), true);
    report_bass_and_kick(out, heard(path, orders, mask_of(roles.bass)), kick, orders);
    report_kick_hits(out, kick, roles.kick);
    report_pad(out, heard(path, orders, mask_of(roles.pad), true), roles.pad);
    report_chords(out, path, mix, roles.pad, roles.bass);
    for (int c : roles.lead) {
        // Channels outside the module, including -1, are skipped because Render::at does not check
        // its index. Only the first lead channel gets the pitch path: opening the file again for
        // another would erase the first track.
        if (c >= 0 && c < mix.channels) report_lead(out, mix, c, c == roles.lead.front() ? pitch_path : std::string());
    }
}

void report_channels(std::FILE* out, const std::string& path, int orders) {
    const Render mix = render({path, orders, 4'800, false});
    if (!mix.loaded) return;
    // The table has a line per order but each render covers one channel, so all of them are held
    // until printing. This takes one render per channel on top of the mix.
    std::vector<Render> alone;
    for (int c = 0; c < mix.channels; ++c) alone.push_back(heard(path, orders, std::uint64_t{1} << c));
    std::fprintf(out, "# per order: the mix and each channel alone, RMS dBFS (-99: silent)\norder   mix");
    for (int c = 0; c < mix.channels; ++c) std::fprintf(out, "   ch%d", c);
    std::fprintf(out, "\n");
    for (int o = 0; o < orders; ++o) {
        // Silence measures -200 dBFS; raising it to -99 keeps the columns aligned.
        std::fprintf(out, "%5d %5.1f", o, std::max(-99.0, mix.orders[static_cast<std::size_t>(o)].rms_dbfs()));
        for (const Render& r : alone) std::fprintf(out, " %5.1f", std::max(-99.0, r.orders[static_cast<std::size_t>(o)].rms_dbfs()));
        std::fprintf(out, "\n");
    }
}

}  // namespace music_levels
