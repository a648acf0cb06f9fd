// Small models built in a block of their own, which the engine is pointed at
// through model_block: a cube, a pyramid, a flat quad, single triangles.
// Faces are wound so that (b − a) × (c − a) points out of the solid; such a
// face passes the back-face test when it turns toward the viewer.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "intro/engine/models.h"

namespace engine_test {

struct Point {
    std::int16_t x, y, z;
};

struct Corners {
    int a, b, c;  // vertex indices
};

class FixtureBlock {
  public:
    FixtureBlock() { model_block = bytes_.data(); }

    Model add_model(const std::vector<Point>& points, const std::vector<Corners>& faces,
                    std::uint16_t colour = 0, const std::vector<std::array<std::uint16_t, 3>>& uvs = {}) {
        Model m{};
        m.vertices = used_;
        m.vertex_count = static_cast<std::uint16_t>(points.size());
        for (const Point& p : points) put(Vertex{p.x, p.z, p.y, 0, 0, 0});
        m.faces = used_;
        m.face_count = static_cast<std::uint16_t>(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const auto& f = faces[i];
            const auto uv = i < uvs.size() ? uvs[i] : std::array<std::uint16_t, 3>{};
            put(Face{offset_of(f.a), offset_of(f.b), offset_of(f.c), colour, 0, 0, 0, uv[0], uv[1], uv[2]});
        }
        return m;
    }

    // A morph-target table for a model, one record per vertex.
    std::uint16_t add_morph(const std::vector<Point>& points) {
        const std::uint16_t at = used_;
        for (const Point& p : points) put(MorphTarget{p.x, p.z, p.y});
        return at;
    }

    // A box of half-size h centred on the origin: 8 vertices, 12 faces.
    Model add_cube(std::int16_t h, std::uint16_t colour = 0,
                   const std::vector<std::array<std::uint16_t, 3>>& uvs = {}) {
        std::vector<Point> points;
        for (int i = 0; i < 8; ++i)
            points.push_back({static_cast<std::int16_t>(i & 1 ? h : -h), static_cast<std::int16_t>(i & 2 ? h : -h),
                              static_cast<std::int16_t>(i & 4 ? h : -h)});
        // Corner index bits: 1 = +X, 2 = +Y, 4 = +Z. Each side from an origin
        // corner o and two edges e1, e2 with e1 × e2 outward.
        const int sides[6][3] = {
            {0, 2, 1},  // −Z: o, o + Y, o + X
            {4, 5, 6},  // +Z: o, o + X, o + Y
            {1, 3, 5},  // +X: o, o + Y, o + Z
            {0, 4, 2},  // −X: o, o + Z, o + Y
            {2, 6, 3},  // +Y: o, o + Z, o + X
            {0, 1, 4},  // −Y: o, o + X, o + Z
        };
        std::vector<Corners> faces;
        for (const auto& s : sides) {
            const int o = s[0], e1 = s[1], e2 = s[2];
            const int far = e1 + e2 - o;  // o + e1 + e2
            faces.push_back({o, e1, e2});
            faces.push_back({e1, far, e2});
        }
        return add_model(points, faces, colour, uvs);
    }

    // A square of half-size h in the screen plane (z = 0) facing the viewer.
    Model add_quad(std::int16_t h, std::uint16_t colour = 0) {
        const auto m = static_cast<std::int16_t>(-h);
        return add_model({{m, m, 0}, {m, h, 0}, {h, m, 0}, {h, h, 0}}, {{0, 1, 2}, {1, 3, 2}}, colour);
    }

    // A four-sided pyramid, apex toward the viewer: 5 vertices, 6 faces.
    Model add_pyramid(std::int16_t h, std::uint16_t colour = 0) {
        const auto m = static_cast<std::int16_t>(-h);
        return add_model({{m, m, 0}, {h, m, 0}, {h, h, 0}, {m, h, 0}, {0, 0, m}},
                         {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}, {0, 1, 2}, {0, 2, 3}}, colour);
    }

    Vertex& vertex(const Model& m, int i) { return vertex_table(m.vertices)[i]; }
    Face& face(const Model& m, int i) { return face_table(m.faces)[i]; }

  private:
    static std::uint16_t offset_of(int index) { return static_cast<std::uint16_t>(index * VERTEX_BYTES); }

    template <class Record>
    void put(const Record& r) {
        std::memcpy(bytes_.data() + used_, &r, sizeof r);
        used_ = static_cast<std::uint16_t>(used_ + sizeof r);
    }

    alignas(16) std::array<std::uint8_t, 65'536> bytes_{};
    std::uint16_t used_ = 16;  // offset 0 stays free: a morph target of 0 means none
};

}  // namespace engine_test
