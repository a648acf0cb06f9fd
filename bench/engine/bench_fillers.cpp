// Pixels per second of the three fillers on typical triangles, each next to
// the plain per-pixel reference walk, and the light-map span's rejected
// forms next to the product's.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/engine/flat_span_forms.h"
#include "bench/engine/light_map_span_forms.h"
#include "bench/engine/triangle_sets.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/fill_flat.h"
#include "intro/raster/fill_light_map.h"

namespace {

// The fixed seed gives the same tables on each call, so the fillers compared here start from equal
// data. Light-map entries run from 0 to 62 and leave the top two bits clear, so the sets' colour
// 0x80 can be ORed in without clashing: 62 | 0x80 = 0xBE.
void prepare_tables() {
    std::mt19937 random(4);
    for (auto& e : light_map) e = static_cast<std::uint8_t>(random() % 63);
    // Each entry packs two offsets from −61 to 61, the first times 256. A negative second offset
    // borrows from the high byte: 61 and −1 give 61 × 256 − 1 = 0x3CFF. The largest sum, 15,677,
    // fits in 16 bits.
    for (int i = 0; i < BUMP_EMBLEM_ROWS * BUMP_TABLE_COLUMNS; ++i)
        bump_texture[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>((static_cast<int>(random() % 123) - 61) * 256 + static_cast<int>(random() % 123) - 61);
}

// The setup is done before replay_set starts its timed loop. The triangle set has a fixed seed
// too, so benchmarks with the same rule and side length draw the same triangles.
template <class Fill>
void run(benchmark::State& state, reference::Rule rule, std::uint16_t tint_flag, Fill fill) {
    prepare_tables();
    bench::TriangleSet set = bench::make_triangle_set(static_cast<int>(state.range(0)), rule);
    // The blocks arrive with the flag at zero and their pixels already counted that way; the tint
    // runs keep that count.
    for (auto& t : set.triangles) t.tint_flag = tint_flag;
    bench::replay_set(state, set, fill);
}

void BM_flat_paint(benchmark::State& s) { run(s, reference::Rule::flat, 0, fill_flat_triangle); }
void BM_flat_tint(benchmark::State& s) { run(s, reference::Rule::flat, 1, fill_flat_triangle); }
void BM_flat_paint_memset(benchmark::State& s) { run(s, reference::Rule::flat, 0, bench::fill_flat_triangle_other); }
void BM_flat_tint_words(benchmark::State& s) { run(s, reference::Rule::flat, 1, bench::fill_flat_triangle_other); }
void BM_light_map(benchmark::State& s) { run(s, reference::Rule::light_map, 0, fill_light_map_triangle); }
void BM_bump(benchmark::State& s) { run(s, reference::Rule::bump, 0, fill_bump_triangle); }
// The rule is given twice, once to build and count the set and once to draw it; the two must agree
// for px/s to mean anything.
void BM_reference_flat_paint(benchmark::State& s) {
    run(s, reference::Rule::flat, 0, bench::reference_filler(reference::Rule::flat));
}
void BM_reference_light_map(benchmark::State& s) {
    run(s, reference::Rule::light_map, 0, bench::reference_filler(reference::Rule::light_map));
}
void BM_reference_bump(benchmark::State& s) { run(s, reference::Rule::bump, 0, bench::reference_filler(reference::Rule::bump)); }
void BM_light_map_span_compiler_unrolled(benchmark::State& s) {
    run(s, reference::Rule::light_map, 0, bench::fill_light_map_triangle_as<bench::SpanForm::compiler_unrolled>);
}
void BM_light_map_span_hand_unrolled(benchmark::State& s) {
    run(s, reference::Rule::light_map, 0, bench::fill_light_map_triangle_as<bench::SpanForm::hand_unrolled>);
}
// A five-pixel span here stores one whole word, then merges its last pixel into a second word and
// writes the other three bytes back as they were.
void BM_light_map_span_words(benchmark::State& s) {
    run(s, reference::Rule::light_map, 0, bench::fill_light_map_triangle_as<bench::SpanForm::words>);
}
void BM_light_map_span_overlapping_stores(benchmark::State& s) {
    run(s, reference::Rule::light_map, 0, bench::fill_light_map_triangle_as<bench::SpanForm::overlapping_stores>);
}

// Sides up to 24 pixels (typical faces) and up to 80 (close-ups).
BENCHMARK(BM_flat_paint)->Arg(24)->Arg(80);
BENCHMARK(BM_reference_flat_paint)->Arg(24)->Arg(80);
BENCHMARK(BM_flat_tint)->Arg(24)->Arg(80);
BENCHMARK(BM_flat_paint_memset)->Arg(24)->Arg(80);
BENCHMARK(BM_flat_tint_words)->Arg(24)->Arg(80);
BENCHMARK(BM_light_map)->Arg(24)->Arg(80);
BENCHMARK(BM_reference_light_map)->Arg(24)->Arg(80);
BENCHMARK(BM_bump)->Arg(24)->Arg(80);
BENCHMARK(BM_reference_bump)->Arg(24)->Arg(80);
BENCHMARK(BM_light_map_span_compiler_unrolled)->Arg(24)->Arg(80);
BENCHMARK(BM_light_map_span_hand_unrolled)->Arg(24)->Arg(80);
BENCHMARK(BM_light_map_span_words)->Arg(24)->Arg(80);
BENCHMARK(BM_light_map_span_overlapping_stores)->Arg(24)->Arg(80);

}  // namespace
