// Face culling, depth keys and the one-bit radix sort.
#include "intro/engine/visible_faces.h"

#include <algorithm>

#include "intro/engine/settings.h"
#include "intro/raster/fixed_point.h"

VisibleList visible_list{};

void build_visible_faces() {
    const bool cull = engine_settings.cull_back_faces == 1;
    for (std::uint16_t i = 0; i < work_area.face_count; ++i) {
        const FrameFace& f = work_area.faces[i];
        const ProjectedVertex& a = work_area.vertices[f.vertex_a / sizeof(ProjectedVertex)];
        const ProjectedVertex& b = work_area.vertices[f.vertex_b / sizeof(ProjectedVertex)];
        const ProjectedVertex& c = work_area.vertices[f.vertex_c / sizeof(ProjectedVertex)];
        if (a.depth == NEAR_FLAG || b.depth == NEAR_FLAG || c.depth == NEAR_FLAG) continue;
        const std::int32_t sum = a.depth + b.depth + c.depth;
        if (sum >= FAR_LIMIT) continue;
        if (cull) {
            // Rows grow downward: clockwise corners and zero area give A ≥ 0.
            const std::int64_t area =
                std::int64_t{b.screen_x - a.screen_x} * (c.screen_y - a.screen_y) -
                std::int64_t{b.screen_y - a.screen_y} * (c.screen_x - a.screen_x);
            if (area >= 0) continue;
        }
        visible_list.entries[visible_list.count++] = {i, wrap16u(sar(sum, 1) - DEPTH_KEY_BIAS)};
    }
}

void sort_visible_faces() {
    const int n = visible_list.count;
    // A pass's split point is the number of keys with its bit set, which no
    // pass changes; a pass over a bit that every key shares leaves the list
    // as it is and is left out.
    std::array<int, 16> ones{};
    for (int bit = 0; bit < 16; ++bit)
        for (int i = 0; i < n; ++i) ones[static_cast<std::size_t>(bit)] += (visible_list.entries[static_cast<std::size_t>(i)].key >> bit) & 1;
    VisibleFace* from = visible_list.entries.data();
    VisibleFace* to = visible_list.spare.data();
    for (int bit = 0; bit < 16; ++bit) {
        const int set_count = ones[static_cast<std::size_t>(bit)];
        if (set_count == 0 || set_count == n) continue;
        // Keys with the bit set first, each run in its present order.
        int set = 0;
        int clear = set_count;
        for (int i = 0; i < n; ++i) {
            const VisibleFace e = from[i];
            // Chosen by a mask rather than a branch: the bits are random.
            const int is_set = (e.key >> bit) & 1;
            to[clear + ((set - clear) & -is_set)] = e;
            set += is_set;
            clear += 1 - is_set;
        }
        std::swap(from, to);
    }
    if (from != visible_list.entries.data()) std::copy(from, from + n, visible_list.entries.data());
}
