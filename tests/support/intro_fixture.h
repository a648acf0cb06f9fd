// A booted PC in mode 13h running the intro's routines from a clean state:
// the models and the light map completed once, every state record reset for
// each test.
#pragma once
#include <gtest/gtest.h>

#include "intro/display/present.h"
#include "intro/engine/models.h"
#include "intro/raster/light_map.h"
#include "tests/support/guest_machine.h"
#include "intro/core/intro_state.h"

struct IntroFixture : ::testing::Test {
    GuestMachine g;
    static void SetUpTestSuite() {
        init_models();
        build_light_map();
    }
    void SetUp() override {
        reset_intro_state();
        set_video_mode(0x13);
    }
};
