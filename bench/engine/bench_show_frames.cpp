// render_objects on the show's own lists (the formation, its largest, at
// several moments; the title body; the cluster) and the fillers replaying
// the triangles of those frames, each next to the plain reference walk.
#include <benchmark/benchmark.h>

#include "bench/engine/flat_span_forms.h"
#include "bench/engine/light_map_span_forms.h"
#include "bench/engine/show_frames.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/fill_flat.h"
#include "intro/raster/fill_light_map.h"

namespace {

// The pose is set once, before the timed loop, so each iteration renders the same frame. The list
// returned points at the show's own global objects and is no copy: posing or resetting inside the
// loop would change what is being measured.
template <class Pose>
void render_show_list(benchmark::State& state, Pose pose) {
    bench::prepare_show_data();
    const bench::ShowList list = pose(static_cast<std::uint32_t>(state.range(0)));
    std::int64_t drawn = 0;
    for (auto _ : state) {
        render_objects(list.first, list.count);
        drawn += visible_list.count;
        benchmark::ClobberMemory();
    }
    // These counts are what the last render left in work_area, so they are read after the loop and
    // ahead of the reset.
    state.counters["vertices"] = work_area.vertex_count;
    state.counters["faces"] = work_area.face_count;
    state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
    reset_intro_state();
}

// The argument is the part clock. At 2,000 the pose sets the morph clock to 1,000 and the key time
// to 2,000 + 1,000 − 250 = 2,750.
void BM_render_formation(benchmark::State& s) { render_show_list(s, bench::pose_formation); }
void BM_render_title(benchmark::State& s) { render_show_list(s, bench::pose_title); }
void BM_render_cluster(benchmark::State& s) { render_show_list(s, bench::pose_cluster); }

// The times are listed one by one, whereas show_triangles loops over the whole array; a time added
// to FORMATION_TIMES needs its own Arg here.
BENCHMARK(BM_render_formation)
    ->Arg(bench::FORMATION_TIMES[0])->Arg(bench::FORMATION_TIMES[1])
    ->Arg(bench::FORMATION_TIMES[2])->Arg(bench::FORMATION_TIMES[3])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_render_title)->Arg(9'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_render_cluster)->Arg(6'000)->Unit(benchmark::kMicrosecond);

using SetOf = const bench::TriangleSet& (*)();
// The first call to one of these four functions records all the sets; later calls return
// references into the same static object.
const bench::TriangleSet& paint_set() { return bench::show_triangles().paint; }
const bench::TriangleSet& tint_set() { return bench::show_triangles().tint; }
const bench::TriangleSet& light_map_set() { return bench::show_triangles().light_map; }
const bench::TriangleSet& bump_set() { return bench::show_triangles().bump; }

// The set is fetched before replay_set starts timing, so the recording is not counted even in the
// benchmark that triggers it.
template <class Fill>
void replay(benchmark::State& state, SetOf set_of, Fill fill) {
    const bench::TriangleSet& set = set_of();
    bench::replay_set(state, set, fill);
}

void BM_show_paint(benchmark::State& s) { replay(s, paint_set, fill_flat_triangle); }
// Nothing sets the tint flag here: the recorded blocks carry their own, and were sorted into the
// paint and tint sets by it.
void BM_show_tint(benchmark::State& s) { replay(s, tint_set, fill_flat_triangle); }
void BM_show_paint_memset(benchmark::State& s) { replay(s, paint_set, bench::fill_flat_triangle_other); }
void BM_show_tint_words(benchmark::State& s) { replay(s, tint_set, bench::fill_flat_triangle_other); }
void BM_show_light_map(benchmark::State& s) { replay(s, light_map_set, fill_light_map_triangle); }
void BM_show_bump(benchmark::State& s) { replay(s, bump_set, fill_bump_triangle); }
void BM_show_reference_paint(benchmark::State& s) { replay(s, paint_set, bench::reference_filler(reference::Rule::flat)); }
void BM_show_reference_light_map(benchmark::State& s) {
    replay(s, light_map_set, bench::reference_filler(reference::Rule::light_map));
}
void BM_show_reference_bump(benchmark::State& s) { replay(s, bump_set, bench::reference_filler(reference::Rule::bump)); }

// The light-map span's rejected forms on the show's triangles.
void BM_show_light_map_compiler_unrolled(benchmark::State& s) {
    replay(s, light_map_set, bench::fill_light_map_triangle_as<bench::SpanForm::compiler_unrolled>);
}
void BM_show_light_map_hand_unrolled(benchmark::State& s) {
    // Five pixels make one round, (5 + 7) / 8 = 1, entered at case 5; eight pixels also make one,
    // entered at case 0.
    replay(s, light_map_set, bench::fill_light_map_triangle_as<bench::SpanForm::hand_unrolled>);
}
void BM_show_light_map_words(benchmark::State& s) { replay(s, light_map_set, bench::fill_light_map_triangle_as<bench::SpanForm::words>); }
void BM_show_light_map_overlapping_stores(benchmark::State& s) {
    // Five pixels still cost eight texel lookups, then two four-byte stores, at the lowest address
    // and one byte above it.
    replay(s, light_map_set, bench::fill_light_map_triangle_as<bench::SpanForm::overlapping_stores>);
}

// There is no Arg, since the triangle sizes come from the recorded frames; px/tri reports their
// mean.
BENCHMARK(BM_show_paint);
BENCHMARK(BM_show_reference_paint);
BENCHMARK(BM_show_tint);
BENCHMARK(BM_show_paint_memset);
BENCHMARK(BM_show_tint_words);
BENCHMARK(BM_show_light_map);
BENCHMARK(BM_show_reference_light_map);
BENCHMARK(BM_show_bump);
BENCHMARK(BM_show_reference_bump);
BENCHMARK(BM_show_light_map_compiler_unrolled);
BENCHMARK(BM_show_light_map_hand_unrolled);
BENCHMARK(BM_show_light_map_words);
BENCHMARK(BM_show_light_map_overlapping_stores);

}  // namespace
