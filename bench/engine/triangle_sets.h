// Fixed sets of triangles for the filler benchmarks, with the number of
// pixels each set draws (counted once with the reference walk).
#pragma once
#include <array>
#include <cstdint>
#include <random>

#include <benchmark/benchmark.h>
#include <vector>

#include "intro/raster/triangle_block.h"
#include "tests/raster/reference_fill.h"

namespace bench {

struct TriangleSet {
    std::vector<TriangleBlock> triangles;
    std::int64_t pixels = 0;
};

// Triangles inside the view whose sides run up to max_side pixels: 24 is the
// size of a face of the show's larger models on screen, 80 a close one.
inline TriangleSet make_triangle_set(int max_side, reference::Rule rule, unsigned seed = 9) {
    std::mt19937 random(seed);
    const auto in = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    TriangleSet set;
    static FrameBuffer scratch;
    while (set.triangles.size() < 2'048) {
        TriangleBlock t{};
        const int x = in(max_side, 319 - max_side), y = in(16 + max_side, 183 - max_side);
        // u and v spread over about one texel a pixel, as the light-map faces do.
        for (auto& c : t.corners) {
            c.screen_x = x + in(-max_side, max_side) / 2;
            c.screen_y = y + in(-max_side, max_side) / 2;
            c.u = static_cast<std::uint16_t>((128 + c.screen_x - x) * 256);
            c.v = static_cast<std::uint16_t>((112 + c.screen_y - y) * 256);
        }
        t.colour_byte = 0x80;
        t.light_position = 0x8080;
        const int drawn = reference::fill(t, rule, scratch);
        if (drawn == 0) continue;
        set.pixels += drawn;
        set.triangles.push_back(t);
    }
    return set;
}

// Draws every triangle of the set (a fresh copy of each block, since the
// fillers reorder its corners) once per iteration; reports pixels a second.
template <class Fill>
void replay_set(benchmark::State& state, const TriangleSet& set, Fill fill) {
    for (auto _ : state) {
        for (const TriangleBlock& t : set.triangles) {
            TriangleBlock copy = t;
            fill(copy);
        }
        benchmark::ClobberMemory();
    }
    state.counters["px/s"] = benchmark::Counter(static_cast<double>(set.pixels) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["px/tri"] = static_cast<double>(set.pixels) / static_cast<double>(set.triangles.size());
    state.counters["tris"] = static_cast<double>(set.triangles.size());
}

// The plain per-pixel walk drawing into back_buffer, as a filler.
inline auto reference_filler(reference::Rule rule) {
    return [rule](TriangleBlock& t) { reference::fill(t, rule, back_buffer); };
}

}  // namespace bench
