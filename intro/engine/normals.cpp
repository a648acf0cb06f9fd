// Face normals from the cross product of two edges, vertex normals as the
// average of the faces that use the vertex, both scaled by an integer root.
#include "intro/engine/models.h"
#include "intro/raster/fixed_point.h"

// The step count matters for n = 0: b runs 127, 63, 31, 15, 7, 3, 1, so a zero vector still yields
// a divisor of 1. An eighth step would reach 0 and make scale_to divide by zero.
std::uint32_t approx_sqrt(std::uint32_t n) {
    std::uint32_t b = 255;
    for (int i = 0; i < 7; ++i) b = (n / b + b) / 2;
    return b;
}

namespace {

// The length of (x, y, z), its square kept to 32 bits.
std::uint32_t length_of(std::int32_t x, std::int32_t y, std::int32_t z) {
    // Squared as unsigned, so a large product wraps modulo 2^32 instead of overflowing a signed
    // integer.
    const auto square = [](std::int32_t n) {
        return static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(n);
    };
    return approx_sqrt(square(x) + square(y) + square(z));
}

// component × length / r, truncated toward zero, as a 16-bit word.
std::int16_t scale_to(std::int32_t component, std::int32_t length, std::uint32_t r) {
    // The product is formed in 64 bits because a 32-bit cross-product component times 256 need not
    // fit in 32.
    return wrap16(trunc_div(std::int64_t{component} * length, r));
}

}  // namespace

// The order of a, b and c decides which way the normal points. With a at the origin, b = (10, 0,
// 0) and c = (0, 10, 0), nz is 100, the root is 100 and normal_z becomes 256. A face without area
// gets a zero normal.
void compute_face_normals(const Model& m) {
    const Vertex* vertices = vertex_table(m.vertices);
    Face* faces = face_table(m.faces);
    for (int i = 0; i < m.face_count; ++i) {
        Face& f = faces[i];
        const Vertex& a = vertices[f.vertex_a / VERTEX_BYTES];
        const Vertex& b = vertices[f.vertex_b / VERTEX_BYTES];
        const Vertex& c = vertices[f.vertex_c / VERTEX_BYTES];
        const std::int32_t ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const std::int32_t vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const std::int32_t nx = sub32(mul32(uy, vz), mul32(uz, vy));
        const std::int32_t ny = sub32(mul32(uz, vx), mul32(ux, vz));
        const std::int32_t nz = sub32(mul32(ux, vy), mul32(uy, vx));
        const std::uint32_t r = length_of(nx, ny, nz);
        f.normal_x = scale_to(nx, FACE_NORMAL_LENGTH, r);
        f.normal_y = scale_to(ny, FACE_NORMAL_LENGTH, r);
        f.normal_z = scale_to(nz, FACE_NORMAL_LENGTH, r);
    }
}

void compute_vertex_normals(const Model& m) {
    Vertex* vertices = vertex_table(m.vertices);
    const Face* faces = face_table(m.faces);
    for (int i = 0; i < m.vertex_count; ++i) {
        // Faces name their corners by byte offset, so vertex 3 is looked for as 36.
        const auto offset = static_cast<std::uint16_t>(i * VERTEX_BYTES);
        std::int16_t sum_x = 0, sum_y = 0, sum_z = 0;
        std::int16_t count = 0;
        for (int j = 0; j < m.face_count; ++j) {
            const Face& f = faces[j];
            if (f.vertex_a != offset && f.vertex_b != offset && f.vertex_c != offset) continue;
            // 127 faces with a component of 256 add up to 32512; one more would wrap the 16-bit
            // sum.
            sum_x = wrap16(sum_x + f.normal_x);
            sum_y = wrap16(sum_y + f.normal_y);
            sum_z = wrap16(sum_z + f.normal_z);
            ++count;
        }
        Vertex& vertex = vertices[i];
        // A vertex no face uses keeps a zero normal.
        if (count == 0) {
            vertex.normal_x = vertex.normal_y = vertex.normal_z = 0;
            continue;
        }
        // Opposed face normals can average to zero; the root is then 1 and the vertex normal stays
        // zero.
        const std::int32_t ax = wrap16(trunc_div(sum_x, count));
        const std::int32_t ay = wrap16(trunc_div(sum_y, count));
        const std::int32_t az = wrap16(trunc_div(sum_z, count));
        const std::uint32_t r = length_of(ax, ay, az);
        vertex.normal_x = scale_to(ax, VERTEX_NORMAL_LENGTH, r);
        vertex.normal_y = scale_to(ay, VERTEX_NORMAL_LENGTH, r);
        vertex.normal_z = scale_to(az, VERTEX_NORMAL_LENGTH, r);
    }
}
