// render_objects and the per-mode set-up of each face's triangle block.
#include "intro/engine/render.h"

#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/engine/visible_faces.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/fill_flat.h"
#include "intro/raster/fixed_point.h"
#include "intro/raster/fill_light_map.h"
#include "intro/raster/triangle_block.h"

// Draws a list of instances as one scene: all are transformed into the shared work area before
// culling and sorting, so faces of different objects interleave by depth. Each surviving face is
// loaded into the one static triangle block, and the loader picks the filler that reads it. The
// next call overwrites all this shared state.
TriangleBlock triangle_block{};

namespace {

// (⌊±T[n] / 2⌋ + 128 + offset) mod 256, the light-map coordinate of a normal
// component: the integer part of an 8.8 value.
inline std::uint16_t light_coordinate(std::int32_t arcsine_value, std::uint16_t offset) {
    return static_cast<std::uint16_t>(((sar(arcsine_value, 1) + 128 + offset) & 0xFF) << 8);
}

// Face corners are byte offsets, so 24 selects record 2.
inline const ProjectedVertex& corner(std::uint16_t offset) {
    return work_area.vertices[offset / sizeof(ProjectedVertex)];
}

}  // namespace

FaceFiller load_triangle_block(const FrameFace& f, TriangleBlock& t) {
    const ProjectedVertex* p[3] = {&corner(f.vertex_a), &corner(f.vertex_b), &corner(f.vertex_c)};
    for (std::size_t k = 0; k < 3; ++k) {
        t.corners[k].screen_x = p[k]->screen_x;
        t.corners[k].screen_y = p[k]->screen_y;
    }
    t.colour_byte = static_cast<std::uint8_t>(f.colour & 0xFF);
    // The block still holds the previous face's values, so a tint must not carry over.
    t.tint_flag = 0;
    switch ((f.colour >> 8) & 0x0F) {
        case DRAW_FLAT: {
            // The sign is dropped, so normals of 200 and −200 both give shade 25, and colour 0x40
            // becomes 0x59.
            const std::int32_t shade = (f.normal_z < 0 ? -f.normal_z : f.normal_z) >> 3;
            t.colour_byte = static_cast<std::uint8_t>(t.colour_byte | (shade & 0xFF));
            return FaceFiller::flat;
        }
        case DRAW_ENVMAP: {
            // With the starting offsets 0 and 240, a normal of (0, 0) gives u = 0x8000 and v =
            // 0x7000, since 128 + 240 wraps to 112.
            const std::uint16_t u_offset = engine_settings.env_u_offset;
            const std::uint16_t v_offset = engine_settings.env_v_offset;
            for (std::size_t k = 0; k < 3; ++k) {
                TriangleCorner& c = t.corners[k];
                c.u = light_coordinate(-arcsine(p[k]->view_normal_x), u_offset);
                c.v = light_coordinate(-arcsine(p[k]->view_normal_y), v_offset);
            }
            return FaceFiller::light_mapped;
        }
        case DRAW_TINT:
            t.tint_flag = 1;
            // The mode byte's high nibble replaces the colour: 0x3407 gives 0x30.
            t.colour_byte = static_cast<std::uint8_t>((f.colour >> 8) & 0xF0);
            return FaceFiller::flat;
        case DRAW_BUMP: {
            const std::uint16_t uv[3] = {f.uv_a, f.uv_b, f.uv_c};
            for (std::size_t k = 0; k < 3; ++k) {
                TriangleCorner& c = t.corners[k];
                c.u = static_cast<std::uint16_t>((uv[k] & 0xFF) << 8);
                c.v = static_cast<std::uint16_t>(uv[k] & 0xFF00);
            }
            // One face normal serves the whole triangle: x fills the high byte and y the low, so
            // (0, 0) gives 0x8080, to which the filler adds each texel's displacement.
            t.light_position = static_cast<std::uint16_t>(
                light_coordinate(arcsine(f.normal_x), 0) | (light_coordinate(arcsine(f.normal_y), 0) >> 8));
            return FaceFiller::bump;
        }
        default:  // no other mode occurs; such a face is not drawn
            return FaceFiller::none;
    }
}

void fill_triangle_with(FaceFiller filler, TriangleBlock& t) {
    switch (filler) {
        case FaceFiller::flat: fill_flat_triangle(t); break;
        case FaceFiller::light_mapped: fill_light_map_triangle(t); break;
        case FaceFiller::bump: fill_bump_triangle(t); break;
        case FaceFiller::none: break;
    }
}

void draw_visible_faces() {
    TriangleBlock& t = triangle_block;
    // The edge walk reorders the block's corners in place, so every face is loaded afresh before
    // its fill.
    for (std::uint16_t i = 0; i < visible_list.count; ++i)
        fill_triangle_with(load_triangle_block(work_area.faces[visible_list.entries[i].face], t), t);
}

void render_objects(ObjectInstance* first, int count) {
    reset_work_area();
    // build_visible_faces appends at count, so the old list must be emptied first.
    visible_list.count = 0;
    for (int i = 0; i < count; ++i) transform_object(first[i]);
    build_visible_faces();
    if (visible_list.count == 0) return;
    sort_visible_faces();
    draw_visible_faces();
}
