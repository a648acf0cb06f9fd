// The transform of one instance: rotation matrix with 15 fraction bits, the
// morph blend, orbit or ordinary placement, and the projection at view
// distance 400 with 64-bit intermediates.
#include "intro/engine/transform.h"

#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/raster/fixed_point.h"

WorkArea work_area{};

namespace {

// Each row yields one view axis. An entry of 32768 would stand for 1.
struct Matrix {
    std::int32_t xx, xy, xz;
    std::int32_t yx, yy, yz;
    std::int32_t zx, zy, zz;
};

// Rx(angle_x) · Ry(angle_y) · Rz(angle_z), each entry divided down with
// truncation toward zero after an exact product.
Matrix rotation(std::uint16_t angle_x, std::uint16_t angle_y, std::uint16_t angle_z) {
    // Held in 64 bits so that a product of three sines, up to 2^45, stays exact until it is
    // divided.
    const std::int64_t sa = sine_of(angle_x), ca = cosine_of(angle_x);
    const std::int64_t sb = sine_of(angle_y), cb = cosine_of(angle_y);
    const std::int64_t sc = sine_of(angle_z), cc = cosine_of(angle_z);
    // A product of two or of three of them, back to 15 fraction bits.
    const auto of_two = [](std::int64_t p) { return wrap32(trunc_div(p, std::int64_t{1} << 15)); };
    const auto of_three = [](std::int64_t p) { return wrap32(trunc_div(p, std::int64_t{1} << 30)); };
    Matrix m{};
    m.xx = of_two(cb * cc);
    m.xy = of_two(sc * cb);
    m.xz = static_cast<std::int32_t>(sb);
    m.yx = -(of_three(sa * sb * cc) + of_two(sc * ca));
    m.yy = of_two(ca * cc) - of_three(sc * sa * sb);
    m.yz = of_two(cb * sa);
    m.zx = of_two(sc * sa) - of_three(sb * ca * cc);
    m.zy = -(of_three(sc * sb * ca) + of_two(sa * cc));
    m.zz = of_two(cb * ca);
    return m;
}

// One row of the matrix times (x, y, z), 32-bit like the registers.
inline std::int32_t dot(std::int32_t rx, std::int32_t ry, std::int32_t rz, std::int32_t x,
                        std::int32_t y, std::int32_t z) {
    return add32(add32(mul32(rx, x), mul32(ry, y)), mul32(rz, z));
}

// The shift rounds down, and the sine table stops at 32767, so an unrotated matrix has 32766 on
// its diagonal: a component of 256 comes out as 255, and −256 as −256.
inline std::int16_t rotated(std::int32_t rx, std::int32_t ry, std::int32_t rz, std::int32_t x,
                            std::int32_t y, std::int32_t z) {
    return wrap16(sar(dot(rx, ry, rz, x, y, z), 15));
}

// ((row · p + t × 2^15) × D / w) >> 15 + centre, the quotient kept to 32 bits.
inline std::int16_t project(std::int32_t row_dot, std::int32_t translation, std::int32_t w,
                            std::int32_t centre) {
    // Shifting the translation by 15 puts it on the scale of row_dot, and the fraction is kept
    // until after the division. A coordinate of 100 at w = 800 lands 50 pixels from the centre.
    // The product needs 64 bits: a coordinate of 200 already takes it past 2^31. The caller
    // ensures w is above NEAR_LIMIT, so it is never zero.
    const std::int64_t numerator = std::int64_t{add32(row_dot, shl32(translation, 15))} * VIEW_DISTANCE;
    const std::int32_t quotient = wrap32(trunc_div(numerator, w));
    return wrap16(add32(static_cast<std::int32_t>(sar(quotient, 15)), centre));
}

// Morph weight 0–255 from the sine of the morph's own clock.
inline std::int32_t morph_weight(const ObjectInstance& object) {
    // Shifts of 16 or more empty the clock; the count is taken modulo 32 as
    // the processor does.
    const std::uint32_t clock = std::uint32_t{engine_settings.morph_clock} >> (object.morph_shift & 31);
    // The 256 values of m cover one sine period in steps of four entries: m = 0 gives weight 128,
    // 64 gives 255 and 192 gives 0. Each extra morph_shift doubles the length of the cycle.
    const std::uint32_t m = (clock + object.morph_phase) & 0xFF;
    return static_cast<std::int32_t>(sar(sine_table[4 * m], 8)) + 128;
}

// The weight counts in 256ths and ends at 255, so from 0 towards 100 the blend stops at 99, while
// towards −100 the downward shift does reach −100.
inline std::int16_t blend(std::int16_t base, std::int16_t target, std::int32_t weight) {
    return wrap16(base + sar(std::int32_t{wrap16(target - base)} * weight, 8));
}

}  // namespace

// Only the counts are cleared; old records stay until transform_object overwrites them.
void reset_work_area() {
    work_area.vertex_count = 0;
    work_area.face_count = 0;
}

// Works on copies of the model's faces and only reads its vertices, so several instances can share
// one model and each frame starts from the same shape.
void transform_object(ObjectInstance& object) {
    object.angle_x &= ANGLE_MASK;
    object.angle_y &= ANGLE_MASK;
    object.angle_z &= ANGLE_MASK;

    const std::uint16_t first_vertex = work_area.vertex_count;
    const std::uint16_t first_face = work_area.face_count;
    // Turns offsets within the model into offsets within the work area: after 100 earlier
    // vertices, 1200 is added to each corner.
    const auto rebase = static_cast<std::uint16_t>(first_vertex * sizeof(ProjectedVertex));
    const auto mode_byte = static_cast<std::uint16_t>((object.mode & 0xFF) << 8);
    const Face* model_faces = face_table(object.faces);
    FrameFace* frame_faces = work_area.faces.data() + first_face;
    for (int j = 0; j < object.face_count; ++j) {
        FrameFace f = model_faces[j];
        f.vertex_a = wrap16u(f.vertex_a + rebase);
        f.vertex_b = wrap16u(f.vertex_b + rebase);
        f.vertex_c = wrap16u(f.vertex_c + rebase);
        f.colour = static_cast<std::uint16_t>(f.colour | mode_byte);
        frame_faces[j] = f;
    }

    const Matrix r = rotation(object.angle_x, object.angle_y, object.angle_z);
    const bool orbit = engine_settings.orbit_mode == 1;
    // In orbit mode the position is added to each vertex before the rotation, so it must not be
    // applied again here.
    const std::int32_t tx = orbit ? 0 : object.x;
    const std::int32_t ty = orbit ? 0 : object.y;
    const std::int32_t tz = orbit ? 0 : object.z;
    const std::int32_t centre_x = engine_settings.screen_centre_x;
    const std::int32_t centre_y = engine_settings.screen_centre_y;
    const bool morphed = object.morph_target != 0;
    const std::int32_t weight = morphed ? morph_weight(object) : 0;
    // This compares the whole mode word, whereas load_triangle_block looks at four bits. An
    // environment-mapped instance must therefore have exactly 3 here, or its view normals are not
    // written.
    const bool envmap = object.mode == DRAW_ENVMAP;

    const Vertex* vertices = vertex_table(object.vertices);
    const MorphTarget* targets = morphed ? morph_table(object.morph_target) : nullptr;
    ProjectedVertex* out = work_area.vertices.data() + first_vertex;
    for (int i = 0; i < object.vertex_count; ++i) {
        const Vertex& source = vertices[i];
        std::int16_t x = source.x, y = source.y, z = source.z;
        if (morphed) {
            // Targets pair with vertices by index, so the morph table needs vertex_count records.
            // Blending comes before the orbit offset and the rotation because targets are in model
            // space.
            x = blend(x, targets[i].x, weight);
            y = blend(y, targets[i].y, weight);
            z = blend(z, targets[i].z, weight);
        }
        if (orbit) {
            x = wrap16(x + object.x);
            y = wrap16(y + object.y);
            z = wrap16(z + object.z);
        }
        ProjectedVertex& p = out[i];
        // Since z is subtracted, a larger object.z brings the object nearer. Outside orbit mode, z
        // = −400 puts the model's origin at depth 400 and w = 800, which is half size.
        const std::int32_t depth = sub32(static_cast<std::int32_t>(sar(dot(r.zx, r.zy, r.zz, x, y, z), 15)), tz);
        const std::int32_t w = add32(depth, VIEW_DISTANCE);
        // Keeps the divisor in project at 11 or more. The rest of the record is not written and
        // may hold an earlier frame's values, so depth has to be checked before the screen
        // position is used.
        if (w <= NEAR_LIMIT) {
            p.depth = NEAR_FLAG;
            continue;
        }
        p.depth = wrap16(depth);
        p.screen_x = project(dot(r.xx, r.xy, r.xz, x, y, z), tx, w, centre_x);
        p.screen_y = project(dot(r.yx, r.yy, r.yz, x, y, z), ty, w, centre_y);
        if (envmap) {
            // The normals are those stored with the model, even when the position has been
            // morphed.
            p.view_normal_x = rotated(r.xx, r.xy, r.xz, source.normal_x, source.normal_y, source.normal_z);
            p.view_normal_y = rotated(r.yx, r.yy, r.yz, source.normal_x, source.normal_y, source.normal_z);
        }
    }

    if (object.mode == DRAW_FLAT || object.mode == DRAW_BUMP) {
        for (int j = 0; j < object.face_count; ++j) {
            FrameFace& f = frame_faces[j];
            // All three components are read first because normal_z is overwritten before the x and
            // y rows are applied.
            const std::int32_t nx = f.normal_x, ny = f.normal_y, nz = f.normal_z;
            f.normal_z = rotated(r.zx, r.zy, r.zz, nx, ny, nz);
            if (object.mode == DRAW_BUMP) {
                f.normal_x = rotated(r.xx, r.xy, r.xz, nx, ny, nz);
                f.normal_y = rotated(r.yx, r.yy, r.yz, nx, ny, nz);
            }
        }
    }

    // Advanced only now, so the next instance starts right after this one's records.
    work_area.vertex_count = wrap16u(first_vertex + object.vertex_count);
    work_area.face_count = wrap16u(first_face + object.face_count);
}
