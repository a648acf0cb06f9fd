// The score's figures for a song of 4.8 s orders in 32-row bars: how the
// lead moves and is shaped, how the harmony and the bass move, how the parts
// stand against each other, how the arrangement breathes, how dark the top
// octave is between the hits and what leads into each section change.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/music_render/module_report.h"

namespace music_levels {

// The song's grid: a bar of 32 rows, a beat of 8.
constexpr int BAR_ROWS = 32, BEAT_ROWS = 8, EIGHTH_ROWS = 4;

struct ScoreFigures {
    bool measured = false;
    // the lead's line
    int lead_notes = 0, lead_moves = 0, strong_beat_notes = 0;
    double off_eighth_pct = 0, tied_pct = 0, median_beats = 0, steps_pct = 0, thirds_pct = 0, chord_tone_pct = 0;
    // its shaping
    int long_notes = 0, phrase_ends = 0, distinct_commands = 0, slide_speeds = 0;
    double vibrato_pct = 0, deepening_pct = 0, faded_pct = 0, formation_notes_a_second = 0, drop_notes_a_second = 0;
    // harmony and bass
    int chord_bars = 0, two_chord_bars = 0, held_bars = 0, bass_changes = 0, bass_notes = 0;
    int bass_roots = 0, bass_fifths = 0, bass_thirds = 0, bass_other = 0, bass_semitones = 0;
    double loose_bars_pct = 0, approached_pct = 0;
    // balance
    double lead_minus_arp_db = 0, lead_minus_bass_db = 0, arp_in_lead_band_pct = 0;
    int lead_low = 0, lead_high = 0, arp_low = 0, arp_high = 0, arp_beside_lead = 0;
    // arrangement
    std::vector<std::pair<std::string, double>> pad_by_scene;
    double pad_span_db = 0, body_sd_db = 0, body_spread_db = 0;
    int scenes_without_pad = 0, body_windows = 0;
    // the top octave
    double top_octave_tenth_db = 0, top_octave_median_db = 0;
    std::vector<double> top_octave_by_channel_db;  // only when asked for
    // section changes: (order, devices), and each device's count
    std::vector<std::pair<int, std::string>> sections;
    std::vector<std::pair<std::string, int>> devices;
    int device_kinds = 0;
};

// by_channel: also what each channel alone brings to the top octave's quietest frames (a render a channel).
ScoreFigures score_figures(const std::string& path, int orders, const Roles& roles, bool by_channel = false);
void report_score(std::FILE* out, const std::string& path, int orders, const Roles& roles);

}  // namespace music_levels
