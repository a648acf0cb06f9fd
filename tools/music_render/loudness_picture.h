// The module's loudness over its orders as a picture: RMS and peak of short
// windows, the order grid, the -1 dBFS line, and the show's scenes under it;
// and its spectrogram on the same grid.
#pragma once
#include <string>
#include <vector>

#include "tools/contact_sheet/rgb_image.h"
#include "tools/music_render/module_levels.h"

namespace music_levels {

struct SceneSpan {
    int first_order;
    int last_order;
    const char* name;
};

// The scenes the orders start, as the show's timeline has them.
extern const std::vector<SceneSpan> SHOW_SCENES;

RgbImage loudness_picture(const Render& render, int orders, int window_frames, const std::vector<SceneSpan>& scenes);

// The whole render's spectrum over time, on the same order grid; or, from
// `first`, a close-up of `orders` orders at `order_px` pixels an order.
RgbImage spectrogram_picture(const std::vector<std::int16_t>& stereo, int orders, const std::vector<SceneSpan>& scenes,
                             int first = 0, int order_px = 14);

}  // namespace music_levels
