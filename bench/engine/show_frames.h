// The show's own lists posed as their frame routines pose them at a few
// moments (the title body, the formation, the cube cluster), and the
// triangles those frames hand to each filler, recorded from the sorted
// visible list of a render_objects call so they can be replayed.
#pragma once
#include <cstdint>
#include <vector>

#include "bench/engine/triangle_sets.h"
#include "intro/engine/animation.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/engine/visible_faces.h"
#include "intro/raster/light_map.h"
#include "intro/scenes/cluster.h"
#include "intro/scenes/credits.h"
#include "intro/scenes/formation.h"
#include "intro/scenes/centre_piece.h"
#include "intro/scenes/title.h"
#include "intro/core/intro_state.h"

namespace bench {

// The models with their normals and the completed tables, once.
inline void prepare_show_data() {
    static const bool done = [] {
        init_models();
        build_light_map();
        return true;
    }();
    (void)done;
}

struct ShowList {
    ObjectInstance* first;
    int count;
};

// The title body at now_ms n, as frame_title_* leave it.
inline ShowList pose_title(std::uint32_t n) {
    reset_intro_state();
    engine_settings.morph_clock = static_cast<std::uint16_t>((n >> 2) & 255);
    title_list[0].angle_y = static_cast<std::uint16_t>((n >> 3) & 2046);
    return {title_list.data(), 1};
}

// The formation at part clock t: the key-framed paths and the morph clock.
inline ShowList pose_formation(std::uint32_t t) {
    reset_intro_state();
    engine_settings.morph_clock = static_cast<std::uint16_t>(t >> 1);
    engine_settings.key_time = t + (t >> 1) - (t >> 3);
    interpolate_keys(formation_list.data(), FORMATION_OBJECTS, formation_keys.data());
    return {formation_list.data(), FORMATION_OBJECTS};
}

// The cluster at part clock t, centred, the small cubes on their rest
// positions pushed out by the pulse, turning in orbit mode.
inline ShowList pose_cluster(std::uint32_t t) {
    reset_intro_state();
    engine_settings.orbit_mode = 1;
    const auto half_clock = static_cast<std::uint16_t>((t & 0xFFFF) >> 1);
    const auto turn_x = static_cast<std::uint16_t>(half_clock + (half_clock >> 2));
    const auto turn_y = static_cast<std::uint16_t>(turn_x >> 1);
    const auto turn_z = static_cast<std::uint16_t>(2u * turn_y);
    const std::int16_t push = cluster_pulse(t);
    const auto pushed = [push](std::int16_t c) {
        return static_cast<std::int16_t>(c > 0 ? c + push : c < 0 ? c - push : c);
    };
    for (std::size_t i = 0; i < cluster_list.size(); ++i) {
        ObjectInstance& o = cluster_list[i];
        o.angle_x = turn_x;
        o.angle_y = turn_y;
        o.angle_z = (i % 2 == 1) ? turn_z : static_cast<std::uint16_t>(0u - turn_z);
        if (i > 0) {
            const Position& rest = cluster_rest_positions[i - 1];
            o.x = pushed(rest.x);
            o.y = pushed(rest.y);
            o.z = pushed(rest.z);
        }
    }
    return {cluster_list.data(), CLUSTER_OBJECTS};
}

// The centre-piece and its flat satellite tumbling, d ms into the tumble.
inline ShowList pose_ripple(std::uint32_t d) {
    reset_intro_state();
    for (ObjectInstance& o : ripple_list) o.x = o.y = 0;
    ripple_list[1].angle_z = static_cast<std::uint16_t>(d & 2046);
    ripple_list[0].angle_x = ripple_list[0].angle_y = static_cast<std::uint16_t>((d >> 2) & 2046);
    return {ripple_list.data(), 2};
}

// Part clocks of the formation benchmarked: early, two mid-flight, late.
constexpr std::uint32_t FORMATION_TIMES[] = {2'000, 12'000, 24'000, 40'000};

struct ShowTriangles {
    TriangleSet paint, tint, light_map, bump;
};

// Renders each posed frame and keeps the blocks its visible faces hand to
// the fillers, in drawing order; pixel counts come from the reference walk.
inline const ShowTriangles& show_triangles() {
    static const ShowTriangles recorded = [] {
        prepare_show_data();
        ShowTriangles s;
        static FrameBuffer scratch;
        const auto record = [&](ShowList list) {
            render_objects(list.first, list.count);
            for (std::uint16_t i = 0; i < visible_list.count; ++i) {
                TriangleBlock t{};
                const FaceFiller filler = load_triangle_block(work_area.faces[visible_list.entries[i].face], t);
                TriangleSet* set = filler == FaceFiller::light_mapped ? &s.light_map
                                   : filler == FaceFiller::bump   ? &s.bump
                                   : filler != FaceFiller::flat   ? nullptr
                                   : t.tint_flag == 1             ? &s.tint
                                                                  : &s.paint;
                if (set == nullptr) continue;
                const reference::Rule rule = filler == FaceFiller::light_mapped ? reference::Rule::light_map
                                             : filler == FaceFiller::bump   ? reference::Rule::bump
                                                                            : reference::Rule::flat;
                set->pixels += reference::fill(t, rule, scratch);
                set->triangles.push_back(t);
            }
        };
        for (std::uint32_t n : {3'000u, 9'000u, 15'000u}) record(pose_title(n));
        for (std::uint32_t t : FORMATION_TIMES) record(pose_formation(t));
        for (std::uint32_t t : {6'000u, 14'000u}) record(pose_cluster(t));
        for (std::uint32_t d = 0; d < 8'000; d += 500) record(pose_ripple(d));
        reset_intro_state();
        record({plate_list.data(), 1});
        record({credit_list_1.data(), 1});
        reset_intro_state();
        return s;
    }();
    return recorded;
}

}  // namespace bench
