/*
 * Plays a module through libxmp one tick at a time and measures each tick's samples as they come.
 * The same samples feed the per-order levels, the fixed-length windows and the stereo width sums,
 * and are kept only on request. Mute settings are applied once the player has started, because
 * libxmp accepts them only then, and the context is freed on both the failing and the normal way
 * out.
 */
#include "tools/music_render/module_levels.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace music_levels {

double dbfs(double linear) { return linear > 0 ? 20.0 * std::log10(linear / 32768.0) : -200.0; }

void Level::add(const std::int16_t* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Widening first matters: the square is summed as a double, and -32768 has a magnitude
        // only an int can hold.
        sum_squares += double(s[i]) * s[i];
        peak = std::max(peak, std::abs(int(s[i])));
    }
    samples += n;
}

double Level::rms_dbfs() const { return samples ? dbfs(std::sqrt(sum_squares / double(samples))) : -200.0; }

double Level::peak_dbfs() const { return dbfs(peak); }

Render render(const RenderRequest& request) {
    Render r;
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, request.path.c_str()) != 0) {
        r.error = "libxmp cannot load " + request.path;
        xmp_free_context(ctx);
        return r;
    }
    r.loaded = true;
    xmp_module_info info{};
    xmp_get_module_info(ctx, &info);
    r.channels = info.mod->chn;
    const int orders = request.whole_song ? info.mod->len : request.orders;
    r.orders.resize(static_cast<std::size_t>(orders));
    xmp_start_player(ctx, RATE, 0);
    // Bit c set leaves channel c audible, so heard = 5 plays channels 0 and 2; the bound of 64
    // keeps the shift within the mask.
    for (int c = 0; c < r.channels && c < 64; ++c) xmp_channel_mute(ctx, c, (request.heard >> c & 1) ? 0 : 1);
    const std::int64_t total = request.whole_song ? std::int64_t{RATE} * 1200 : orders * ORDER_FRAMES;
    // Doubled because Level counts samples of both channels.
    const auto window = static_cast<std::size_t>(request.window_frames) * 2;
    std::int64_t frame = 0;
    int previous = 0;
    Level current;
    while (frame < total && xmp_play_frame(ctx) == 0) {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        // Checked before measuring, so the first tick of a repeat is left out.
        if (request.whole_song && fi.loop_count > 0) break;
        const auto* s = static_cast<const std::int16_t*>(fi.buffer);
        const auto n = static_cast<std::size_t>(fi.buffer_size) / 2;
        // The start at order 0 is not recorded as a change.
        if (fi.pos != previous) r.changes.push_back({fi.pos, frame});
        previous = fi.pos;
        if (fi.pos >= 0 && fi.pos < orders) r.orders[static_cast<std::size_t>(fi.pos)].add(s, n);
        // A tick may straddle windows, so it is split where one fills up; an unfilled window at
        // the end is not stored.
        for (std::size_t i = 0; i < n;) {
            const std::size_t take = std::min(n - i, window - current.samples);
            current.add(s + i, take);
            i += take;
            if (current.samples == window) {
                r.windows.push_back(current);
                current = Level{};
            }
        }
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const double mid = (double(s[i]) + s[i + 1]) / 2, side = (double(s[i]) - s[i + 1]) / 2;
            r.mid_squares += mid * mid;
            r.side_squares += side * side;
        }
        if (request.keep_pcm) r.pcm.insert(r.pcm.end(), s, s + n);
        if (request.keep_ticks) {
            r.ticks.push_back({frame, fi.pos, fi.row, fi.frame});
            for (int c = 0; c < r.channels; ++c) {
                const xmp_channel_info& ci = fi.channel_info[c];
                r.channel_ticks.push_back({ci.period, ci.note, ci.instrument, ci.volume, ci.event.note,
                                           ci.event.ins, ci.event.fxt, ci.event.fxp, ci.event.f2t, ci.event.f2p});
            }
        }
        r.tick_frames = static_cast<int>(n / 2);
        frame += static_cast<std::int64_t>(n / 2);
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return r;
}

}  // namespace music_levels
