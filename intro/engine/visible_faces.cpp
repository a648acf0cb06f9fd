// Face culling, depth keys and the radix sort.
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
    // Two stable counting passes over the key's bytes, low byte first: the
    // order of sixteen one-bit passes, in an eighth of the passes. A pass over
    // a byte that every key shares leaves the list as it is and is left out.
    std::array<std::array<int, 256>, 2> counts{};
    const VisibleFace* entries = visible_list.entries.data();
    for (int i = 0; i < n; ++i) {
        const std::uint16_t key = entries[i].key;
        ++counts[0][key & 0xFF];
        ++counts[1][key >> 8];
    }
    VisibleFace* from = visible_list.entries.data();
    VisibleFace* to = visible_list.spare.data();
    for (std::size_t pass = 0; pass < 2; ++pass) {
        std::array<int, 256>& count = counts[pass];
        const int shift = pass == 0 ? 0 : 8;
        if (count[(from[0].key >> shift) & 0xFF] == n) continue;
        // Where each byte value's run starts, the largest value first.
        int start = 0;
        for (std::size_t value = 256; value-- > 0;) {
            const int c = count[value];
            count[value] = start;
            start += c;
        }
        for (int i = 0; i < n; ++i) to[count[(from[i].key >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != visible_list.entries.data()) std::copy(from, from + n, visible_list.entries.data());
}
