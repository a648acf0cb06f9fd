// The committed module measured as a listener's complaints are: a lead off
// the grid and shaped note by note, harmony and bass that move, the lead on
// top, an arrangement that breathes, a dark top octave, transitions that vary.
#include <gtest/gtest.h>

#include <string>

#include "tools/music_render/score_figures.h"

namespace {

// Measures the module on the first call and keeps the result in a function-local static, so the
// test and device() read the same figures and the measuring runs once per process. The test turns
// those figures into a table of ranges and checks each row, then checks the pad separately.
const music_levels::ScoreFigures& figures() {
    static const music_levels::ScoreFigures f = music_levels::score_figures(MORVTUNE_PATH, 40, music_levels::Roles{});
    return f;
}

// Searches the name and count pairs in order and returns the first match. An unknown name records
// a non-fatal failure and yields -1, which lies below the low bound of each device row, so that
// row fails as well.
double device(const std::string& name) {
    for (const auto& [kind, n] : figures().devices) {
        if (kind == name) return n;
    }
    ADD_FAILURE() << "no device named " << name;
    return -1;
}

// Both bounds are inclusive: with 0 to 2, a count of 2 passes and 3 fails.
struct Goal {
    const char* what;
    double value, low, high;
};

TEST(ScoreFigures, MeetTheirGoals) {
    const auto& f = figures();
    // Stops here if measuring failed, before the table is built from figures that mean nothing.
    ASSERT_TRUE(f.measured);
    const Goal goals[] = {
        {"lead notes on the sixteenths between the eighths, %", f.off_eighth_pct, 20, 100},
        {"lead notes tied over a barline, %", f.tied_pct, 3, 100},
        {"the lead's median note, beats", f.median_beats, 0, 0.5},
        {"long notes with vibrato, %", f.vibrato_pct, 1, 70},
        {"of those, deepening, %", f.deepening_pct, 50, 100},
        {"slide speeds", double(f.slide_speeds), 3, 99},
        {"phrase ends faded, %", f.faded_pct, 10, 100},
        {"distinct effect commands on the lead", double(f.distinct_commands), 20, 999},
        {"bars with two chords or held from the bar before, %", f.loose_bars_pct, 15, 100},
        {"chord changes approached by step in the bass, %", f.approached_pct, 25, 100},
        {"chord tones on beats 1 and 3, %", f.chord_tone_pct, 50, 80},
        {"the lead's moves that are steps, %", f.steps_pct, 50, 100},
        {"lead notes a second in the drop", f.drop_notes_a_second, 2, 99},
        {"the lead over the arpeggio, dB", f.lead_minus_arp_db, 3, 99},
        {"the lead against the bass, dB", f.lead_minus_bass_db, -2, 99},
        {"arpeggio notes in the lead's band, %", f.arp_in_lead_band_pct, 0, 2},
        {"the body's 3 s levels, 10th to 90th percentile, dB", f.body_spread_db, 4, 99},
        {"the quietest tenth of the top octave against the mix, dB", f.top_octave_tenth_db, -200, -46},
        {"section changes into silence", device("silence"), 0, 2},
        {"section changes with a riser", device("riser"), 0, 2},
        {"section changes on a crash on row 0", device("crash_on_row_0"), 0, 2},
        {"fills", device("fill"), 1, 99},
        {"pickups", device("pickup"), 1, 99},
        {"parts dropped", device("part_dropped"), 1, 99},
        {"swelling rolls", device("swelling_roll"), 1, 99},
    };
    // The checks are non-fatal, so one run reports every goal missed. A NaN fails both
    // comparisons.
    for (const Goal& g : goals) {
        EXPECT_GE(g.value, g.low) << g.what;
        EXPECT_LE(g.value, g.high) << g.what;
    }
    // Either condition is enough, which a table row cannot express: a 4 dB span passes with two
    // scenes without the pad but fails with one.
    EXPECT_TRUE(f.pad_span_db >= 6 || f.scenes_without_pad >= 2)
        << "the pad's level by scene spans " << f.pad_span_db << " dB, " << f.scenes_without_pad << " scenes without it";
}

}  // namespace
