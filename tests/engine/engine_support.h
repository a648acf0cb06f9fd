// A clean intro for each engine test (settings at their start values, an
// empty work area and visible list), and a fixture block of models.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "intro/engine/settings.h"
#include "intro/engine/transform.h"
#include "intro/engine/visible_faces.h"
#include "tests/engine/fixture_models.h"
#include "intro/core/intro_state.h"

namespace engine_test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_intro_state();
    }

    // Transforms one instance of m into an empty work area.
    ObjectInstance transform_one(const Model& m, std::uint16_t mode, Point position = {0, 0, 0},
                                 std::array<std::uint16_t, 3> angles = {0, 0, 0}) {
        ObjectInstance object = instance_of(m, mode);
        object.x = position.x;
        object.y = position.y;
        object.z = position.z;
        object.angle_x = angles[0];
        object.angle_y = angles[1];
        object.angle_z = angles[2];
        reset_work_area();
        transform_object(object);
        return object;
    }

    FixtureBlock block;
};

inline constexpr auto case_name = [](const auto& test_case) { return std::string(test_case.param.name); };

}  // namespace engine_test
