// The figures a listener's complaints can be checked by: the whole mix
// (loudness, timbre, the effects the patterns use) for any module, and for
// the show's module also its order boundaries and its parts one by one.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace music_levels {

// Which channels play which part; -1 where the module has none.
struct Roles {
    std::vector<int> kick{0}, snare{1}, hat{2}, fx{3}, bass{4}, lead{5}, arp{6}, pad{7};
    std::vector<int> drums() const;
};

// "kick=0,snare=1,pad=6+7": parts not named keep their channels.
bool parse_roles(const std::string& text, Roles& roles);

// The mix: LUFS, peak, width, flatness and fill, effect census.
void report_mix(std::FILE* out, const std::string& path, bool whole_song, int orders);
// A song of 4.8 s orders: boundaries ranked by spectral change, drum bars,
// bass, kick, pad, the lead's vibrato; the lead's pitch track to pitch_path.
void report_parts(std::FILE* out, const std::string& path, int orders, const Roles& roles, const std::string& pitch_path);
// Per order, the RMS of each channel heard alone.
void report_channels(std::FILE* out, const std::string& path, int orders);

}  // namespace music_levels
