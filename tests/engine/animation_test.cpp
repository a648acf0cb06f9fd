// Key-frame interpolation, the two ripples and the vertex save area.
#include <gtest/gtest.h>

#include <vector>

#include "intro/engine/animation.h"
#include "tests/engine/engine_support.h"

using namespace engine_test;

namespace {

// Key time runs 16,384 steps per key frame: bits 14 and up pick the frame, and bits 4 to 13 give
// the fraction f out of 1,024. So 16,383 is frame 0 with f = 1,023, and 16,384 is frame 1 with f =
// 0.
class KeyFrames : public EngineTest {
  protected:
    // Two key frames of one object each (the rest of each 16-record frame unused).
    void set_keys(KeyFrame a, KeyFrame b) {
        // The third, zeroed frame gives key time 16,384 a frame to interpolate toward; with f = 0
        // none of its zeros may show in the result.
        table.assign(3 * KEY_FRAME_OBJECTS, KeyFrame{});
        table[0] = a;
        table[KEY_FRAME_OBJECTS] = b;
    }
    // The object starts zeroed, so the values a test reads back come from the key frames alone.
    ObjectInstance at(std::uint32_t key_time) {
        engine_settings.key_time = key_time;
        ObjectInstance object{};
        interpolate_keys(&object, 1, table.data());
        return object;
    }
    std::vector<KeyFrame> table;
};

TEST_F(KeyFrames, ExactFramesAndTheLastFraction) {
    set_keys({10, -20, 300, 0x100, 0x200, 0x300}, {-1'000, 20, 1'324, 0x180, 0x220, 0x2F0});
    const ObjectInstance first = at(0);
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.z, 300);
    EXPECT_EQ(first.angle_z, 0x300);
    const ObjectInstance second = at(16'384);
    EXPECT_EQ(second.x, -1'000);
    EXPECT_EQ(second.y, 20);
    EXPECT_EQ(second.z, 1'324);
    EXPECT_EQ(second.angle_x, 0x180);
    // 16,383: f = 1023. x: −1,010 × 1023 = −1,033,230, which >> 10 floors to
    // −1,010, so x reaches −1,000 a step early; z: 1,024 × 1023 >> 10 = 1,023.
    const ObjectInstance last = at(16'383);
    EXPECT_EQ(last.x, -1'000);
    EXPECT_EQ(last.z, 1'323);
    EXPECT_EQ(last.y, 19);  // 40 × 1023 >> 10 = 39
    // Bits 0–3 are ignored.
    EXPECT_EQ(at(16'383 - 15).z, 1'323);
}

struct AngleCase {
    const char* name;
    std::int16_t a, b;
    // y and z share an expected value apart from x, because they turn the other way when the keys
    // lie exactly half a turn apart.
    std::uint16_t angle_x, angle_yz;  // at f = 512
};

class KeyAngles : public KeyFrames, public ::testing::WithParamInterface<AngleCase> {};

// A full turn is 0x800. From 0x7F0 to 0x010 the short way is +0x20, and half of it gives 0x800,
// which wraps to 0. From 0x680 to 0x280 both ways are 0x400 long: x goes down to 0x480, while y
// and z go up to 0x880, which wraps to 0x080.
TEST_P(KeyAngles, TakeTheShorterWay) {
    const AngleCase& c = GetParam();
    set_keys({0, 0, 0, c.a, c.a, c.a}, {0, 0, 0, c.b, c.b, c.b});
    const ObjectInstance o = at(512 << 4);
    EXPECT_EQ(o.angle_x, c.angle_x);
    EXPECT_EQ(o.angle_y, c.angle_yz);
    EXPECT_EQ(o.angle_z, c.angle_yz);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyAngles,
    ::testing::Values(AngleCase{"half_turn_down", 0x680, 0x280, 0x480, 0x080},
                      AngleCase{"half_turn_up", 0x280, 0x680, 0x480, 0x080},
                      AngleCase{"through_zero", 0x7F0, 0x010, 0, 0},
                      AngleCase{"through_zero_backward", 0x010, 0x7F0, 0, 0},
                      AngleCase{"plain", 0x100, 0x300, 0x200, 0x200}),
    case_name);

// Object i pairs record i with the record one frame further on. Each pair lies 100 apart, and 100
// × 256 >> 10 adds 25.
TEST_F(KeyFrames, EachObjectReadsItsOwnRecordOfBothFrames) {
    table.assign(2 * KEY_FRAME_OBJECTS, KeyFrame{});
    for (int i = 0; i < 16; ++i) {
        table[static_cast<std::size_t>(i)].x = static_cast<std::int16_t>(i * 10);
        table[static_cast<std::size_t>(KEY_FRAME_OBJECTS + i)].x = static_cast<std::int16_t>(i * 10 + 100);
    }
    engine_settings.key_time = 256 << 4;  // a quarter of the way
    ObjectInstance objects[16]{};
    interpolate_keys(objects, 16, table.data());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(objects[i].x, i * 10 + 25) << i;
}

class Ripples : public EngineTest {
  protected:
    void SetUp() override {
        // The base class resets the settings, so it has to run before the ripple values are set.
        EngineTest::SetUp();
        engine_settings.ripple_frequency = 50;
        engine_settings.ripple_phase = 0;
    }
    // A stand-in for model 9 at its offset in the block.
    Model wave_at_model_9(const std::vector<Point>& points) {
        // ripple_wave takes no arguments, so the points must lie where model 9 keeps its vertices.
        // The vertices past the listed points are put at the origin.
        Model m = model(MODEL_LANTERN);
        for (int i = 0; i < m.vertex_count; ++i) {
            const Point p = i < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(i)] : Point{0, 0, 0};
            Vertex& v = vertex_table(m.vertices)[i];
            // A record holds x, z, y in that order; 1, 2, 3 are recognisable normals.
            v = {p.x, p.z, p.y, 1, 2, 3};
        }
        return m;
    }
};

// Both ripples shift x alike. With y and z starting at 0, the wave moves them by −15 and 14
// whatever x is, while the flag leaves y alone and its z shift follows x.
struct RippleCase {
    const char* name;
    Point before;
    Point wave;  // after ripple_wave
    Point flag;  // after ripple_flag
};

class RippleOf : public Ripples, public ::testing::WithParamInterface<RippleCase> {};

TEST_P(RippleOf, DisplacesByTheListedAmounts) {
    const RippleCase& c = GetParam();
    const Model m = wave_at_model_9({c.before});
    ripple_wave();
    const Vertex& v = vertex_table(m.vertices)[0];
    EXPECT_EQ((std::array{v.x, v.y, v.z}), (std::array{c.wave.x, c.wave.y, c.wave.z})) << "wave";
    // Ripples move vertices in place, so the rest shape is written again first; v still refers to
    // the same record.
    wave_at_model_9({c.before});
    ripple_flag(m.vertices, 1);
    EXPECT_EQ((std::array{v.x, v.y, v.z}), (std::array{c.flag.x, c.flag.y, c.flag.z})) << "flag";
    EXPECT_EQ(v.normal_x, 1);  // normals stay those of the rest shape
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RippleOf,
    ::testing::Values(RippleCase{"origin", {0, 0, 0}, {-7, -15, 14}, {-7, 0, 13}},
                      // −300: angle 15,834, 0x5DA masked, displacement −16; 100: +14.
                      RippleCase{"x_minus_300", {-300, 0, 0}, {-316, -15, 14}, {-316, 0, 15}},
                      RippleCase{"x_100", {100, 0, 0}, {114, -15, 14}, {114, 0, -4}}),
    case_name);

TEST_F(Ripples, PhaseMovesTheWave) {
    const Model m = wave_at_model_9({{0, 0, 0}});
    engine_settings.ripple_phase = 0x400;  // half a turn: the sine changes sign
    ripple_wave();
    const Vertex& v = vertex_table(m.vertices)[0];
    // The shift floors: −12,540 >> 11 is −7 at phase 0, so the opposite sign gives 6, not 7.
    EXPECT_EQ(v.x, 6);   // −sin of the origin's angle: 12,540 >> 11
    EXPECT_EQ(v.y, -15); // 2p is a whole turn: the cosine is unchanged
}

TEST_F(Ripples, RestoreGivesBackTheSavedShapeAfterRipples) {
    const Model m = wave_at_model_9({{1, 2, 3}, {-100, 50, 7}, {240, -240, 0}});
    std::vector<Vertex> rest(vertex_table(m.vertices), vertex_table(m.vertices) + m.vertex_count);
    save_vertices(m.vertices, 0, m.vertex_count);
    for (int i = 0; i < 3; ++i) ripple_wave();
    // Proves the ripples changed the shape; otherwise a restore that did nothing could pass.
    EXPECT_NE(vertex_table(m.vertices)[0].x, 1);
    restore_vertices(m.vertices, 0, m.vertex_count);
    for (int i = 0; i < m.vertex_count; ++i) {
        const Vertex& v = vertex_table(m.vertices)[i];
        const Vertex& r = rest[static_cast<std::size_t>(i)];
        ASSERT_EQ((std::array{v.x, v.z, v.y, v.normal_x, v.normal_z, v.normal_y}),
                  (std::array{r.x, r.z, r.y, r.normal_x, r.normal_z, r.normal_y}))
            << i;
    }
}

TEST_F(Ripples, SavedCopiesAtTheirOwnOffsetsStaySeparate) {
    const Model a = block.add_model({{1, 1, 1}, {2, 2, 2}}, {});
    const Model b = block.add_model({{5, 5, 5}}, {});
    save_vertices(a.vertices, 0, 2);
    save_vertices(b.vertices, 1'200, 1);
    ripple_flag(a.vertices, 2);
    ripple_flag(b.vertices, 1);
    // b comes back before a, so neither restore may rely on the order of saving.
    restore_vertices(b.vertices, 1'200, 1);
    restore_vertices(a.vertices, 0, 2);
    EXPECT_EQ(block.vertex(a, 1).x, 2);
    EXPECT_EQ(block.vertex(b, 0).z, 5);
}

}  // namespace
