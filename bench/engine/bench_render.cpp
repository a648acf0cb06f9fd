// render_objects on a list the size of the show's largest (882 vertices,
// 1,587 faces): three light-mapped spheres and a flat disc, turning.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "intro/display/back_buffer.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/visible_faces.h"
#include "intro/raster/light_map.h"
#include "tests/engine/fixture_models.h"
#include "intro/core/intro_state.h"

namespace {

using engine_test::Corners;
using engine_test::FixtureBlock;
using engine_test::Point;

// Orders each face so that its cross product points away from the centre.
Corners outward(const std::vector<Point>& p, Corners f) {
    const auto& a = p[static_cast<std::size_t>(f.a)];
    const auto& b = p[static_cast<std::size_t>(f.b)];
    const auto& c = p[static_cast<std::size_t>(f.c)];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // The normal is dotted with the sum of the corners, three times the face's centre; only the
    // sign matters. This needs a convex model around the origin. With a = (1, 0, 0), b = (0, 0,
    // 1), c = (0, 1, 0) the normal is (−1, −1, −1) and the result −3, so b and c are swapped. Zero
    // keeps the order.
    const double out = nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z);
    return out < 0 ? Corners{f.a, f.c, f.b} : f;
}

// rings × segments: (rings − 1) × segments + 2 vertices, 2 × segments × (rings − 1) faces.
Model add_sphere(FixtureBlock& block, int rings, int segments, double radius) {
    std::vector<Point> points;
    const auto s16 = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
    // The face indices below rely on the order of these pushes: one pole at 0, the rings from 1
    // on, the other pole last.
    points.push_back({0, s16(-radius), 0});
    for (int i = 1; i < rings; ++i) {
        const double phi = M_PI * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double theta = 2 * M_PI * j / segments;
            points.push_back({s16(radius * std::sin(phi) * std::cos(theta)), s16(-radius * std::cos(phi)),
                              s16(radius * std::sin(phi) * std::sin(theta))});
        }
    }
    points.push_back({0, s16(radius), 0});
    const int south = static_cast<int>(points.size()) - 1;
    // The modulo joins the last segment to the first. With 24 segments at(2, 24) is 25, the start
    // of ring 2; without it the result would be 49, the start of ring 3.
    const auto at = [&](int ring, int j) { return 1 + (ring - 1) * segments + (j % segments); };
    std::vector<Corners> faces;
    for (int j = 0; j < segments; ++j) {
        faces.push_back(outward(points, {0, at(1, j), at(1, j + 1)}));
        // Neighbouring rings leave a strip of quads, each cut into two triangles along the
        // diagonal from (i, j) to (i + 1, j + 1).
        for (int i = 1; i < rings - 1; ++i) {
            faces.push_back(outward(points, {at(i, j), at(i + 1, j), at(i + 1, j + 1)}));
            faces.push_back(outward(points, {at(i, j), at(i + 1, j + 1), at(i, j + 1)}));
        }
        faces.push_back(outward(points, {south, at(rings - 1, j + 1), at(rings - 1, j)}));
    }
    return block.add_model(points, faces, 128);
}

// A flat fan of n faces facing the viewer: n + 1 vertices.
Model add_disc(FixtureBlock& block, int n, double radius) {
    std::vector<Point> points{{0, 0, 0}};
    for (int j = 0; j < n; ++j)
        points.push_back({static_cast<std::int16_t>(std::lround(radius * std::cos(2 * M_PI * j / n))),
                          static_cast<std::int16_t>(std::lround(radius * std::sin(2 * M_PI * j / n))), 0});
    std::vector<Corners> faces;
    // The rim runs backwards, j + 1 before j, so the normals point to −z. outward could not settle
    // this: the disc lies in the plane z = 0 through the origin, so its test gives zero. The
    // modulo closes the fan, the last face going back to vertex 1.
    for (int j = 0; j < n; ++j) faces.push_back({0, 1 + (j + 1) % n, 1 + j});
    return block.add_model(points, faces, 192);
}

struct Scene {
    FixtureBlock block;
    std::array<ObjectInstance, 4> objects{};
    int vertices = 0, faces = 0;

    Scene() {
        // Vertices: 362 + 262 + 94 + 164 = 882. Faces: 720 + 520 + 184 + 163 = 1,587. Changing a
        // ring or segment count changes the load the benchmark stands for.
        const Model models[4] = {add_sphere(block, 16, 24, 70), add_sphere(block, 14, 20, 55),
                                 add_sphere(block, 5, 23, 35), add_disc(block, 163, 150)};
        const std::int16_t places[4][3] = {{-90, 0, 0}, {90, 10, 20}, {0, -45, 120}, {0, 0, -200}};
        for (int i = 0; i < 4; ++i) {
            compute_face_normals(models[i]);
            compute_vertex_normals(models[i]);
            objects[static_cast<std::size_t>(i)] = instance_of(models[i], i < 3 ? DRAW_ENVMAP : DRAW_FLAT);
            objects[static_cast<std::size_t>(i)].x = places[i][0];
            objects[static_cast<std::size_t>(i)].y = places[i][1];
            objects[static_cast<std::size_t>(i)].z = places[i][2];
            vertices += models[i].vertex_count;
            faces += models[i].face_count;
        }
    }
};

void BM_render_objects(benchmark::State& state) {
    std::mt19937 random(2);
    for (auto& e : light_map) e = static_cast<std::uint8_t>(random() % 63);
    reset_intro_state();
    // Static, so the models are built once even when the library calls this function again with
    // another iteration count. The angle starts from zero on each call, so the calls go through
    // the same poses.
    static Scene scene;
    std::uint16_t angle = 0;
    std::int64_t drawn_faces = 0;
    for (auto _ : state) {
        angle = static_cast<std::uint16_t>(angle + 6);
        for (std::size_t i = 0; i < 3; ++i) {
            scene.objects[i].angle_x = angle;
            scene.objects[i].angle_y = static_cast<std::uint16_t>(2 * angle);
        }
        // The disc turns only in its own plane, while the spheres turn about two axes.
        scene.objects[3].angle_z = angle;
        render_objects(scene.objects.data(), 4);
        // The number of visible faces can change as the objects turn, so it is summed here and
        // reported as a mean per frame.
        drawn_faces += visible_list.count;
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = scene.vertices;
    state.counters["faces"] = scene.faces;
    state.counters["drawn"] = static_cast<double>(drawn_faces) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_render_objects)->Unit(benchmark::kMicrosecond);

}  // namespace
