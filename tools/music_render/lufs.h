// Integrated loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks,
// absolute and relative gates) of a 48 kHz stereo render.
#pragma once
#include <cstdint>
#include <vector>

namespace music_levels {

double integrated_lufs(const std::vector<std::int16_t>& stereo);

}  // namespace music_levels
