// The scenes' frame routines run against the real engine with the clocks
// set, checked against the numbers that pin their timing.
#include <gtest/gtest.h>

#include "intro/core/lifecycle.h"
#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/animation.h"
#include "intro/engine/settings.h"
#include "intro/scenes/cluster.h"
#include "intro/scenes/credits.h"
#include "intro/scenes/finale.h"
#include "intro/scenes/formation.h"
#include "intro/scenes/centre_piece.h"
#include "intro/scenes/scenes.h"
#include "intro/scenes/title.h"
#include "tests/support/intro_fixture.h"

namespace {

struct SceneFixture : IntroFixture {
    // The part clock at t, with no time passing at the routine's own advance.
    static void at_part_clock(std::uint32_t t) {
        frame_clock.part_clock_ms = t;
        frame_clock.last_clock_ms = now_ms();
    }
    // The division drops any remainder, so callers pass multiples of four: 16,376 becomes 4,094
    // ticks. The part clock keeps whatever value it had.
    static void at_now(std::uint32_t n) {
        timer_state.tick_count = n / 4;
        frame_clock.last_clock_ms = now_ms();
    }
    // A running total, so a test reads it before and after a frame and compares the two.
    std::uint64_t screen_writes() const { return g.machine.vga.video_writes(); }
};

TEST_F(SceneFixture, TitleTurnsOnNowAndLeavesAt16384) {
    struct Case {
        void (*frame)();
        std::uint32_t n;
        std::uint16_t angle_y;
        std::int16_t x;
    };
    // While the title turns, the angle is n / 8 masked with 2046, which wraps at 2,048 and clears
    // the low bit: 16,376 / 8 = 2,047 gives 2,046. From 16,384 on, x is the time since then over
    // 8: (20,000 − 16,384) / 8 = 452.
    const Case cases[] = {
        {frame_title_posterized, 0, 0, 0},
        {frame_title_posterized, 8000, 1000, 0},
        {frame_title_posterized, 20000, 2500 & 2046, 0},  // orders 0–2 keep turning
        {frame_title_leave, 16376, 2046, 0},
        {frame_title_leave, 16384, 768, 0},                // the turn stops, the slide begins at 0
        {frame_title_leave, 20000, 768, 452},
    };
    for (const Case& c : cases) {
        // No turning case expects 768, so finding it after the frame proves that the routine left
        // the angle alone.
        title_list[0].angle_y = 768;
        title_list[0].x = 0;
        at_now(c.n);
        c.frame();
        EXPECT_EQ(title_list[0].angle_y, c.angle_y) << c.n;
        EXPECT_EQ(title_list[0].x, c.x) << c.n;
        EXPECT_EQ(engine_settings.morph_clock, (c.n >> 2) & 255) << c.n;
    }
}

TEST_F(SceneFixture, RevealLineFollowsThePartClock) {
    // One row per 16 ms, rounded down: 2,687 / 16 still gives 167, and 2,688 is the first value to
    // give 168.
    for (const auto& [t, row] : {std::pair{0u, 0}, std::pair{160u, 10}, std::pair{2687u, 167}, std::pair{2688u, 168}}) {
        at_part_clock(t);
        frame_title_reveal();
        EXPECT_EQ(display_state.wipe_row, row) << t;
    }
    // The posterized frames never write it.
    display_state.wipe_row = -1;
    frame_title_posterized();
    EXPECT_EQ(display_state.wipe_row, -1);
}

TEST_F(SceneFixture, FormationReachesKeyOneAt11916) {
    at_part_clock(11'916);
    frame_formation();
    for (int i = 0; i < FORMATION_OBJECTS; ++i) {
        // The keys lie in blocks of one entry per object, in list order, so key one starts at
        // index FORMATION_OBJECTS.
        const KeyFrame& k = formation_keys[static_cast<std::size_t>(FORMATION_OBJECTS + i)];
        const ObjectInstance& o = formation_list[static_cast<std::size_t>(i)];
        EXPECT_EQ(o.x, k.x) << i;
        EXPECT_EQ(o.y, k.y) << i;
        EXPECT_EQ(o.z, k.z) << i;
        // Objects 2, 3 and 6 to 9 are compared by position only, because their angles need not
        // match the key.
        if (i != 2 && i != 3 && (i < 6 || i > 9)) {
            EXPECT_EQ(o.angle_y, k.angle_y & 0x7FE) << i;
            EXPECT_EQ(o.angle_z, k.angle_z & 0x7FE) << i;
        }
    }
    // Object 2 turns with the clock instead: 2 × 11,916 = 23,832, which the mask reduces to 1,304.
    EXPECT_EQ(formation_list[2].angle_z & 0x7FE, (2 * 11'916) & 0x7FE);
}

TEST_F(SceneFixture, FormationWipeRows) {
    // The row falls from 200 by one every 8 ms after 46,080: 264 ms later it is 200 − 33 = 167. It
    // is not clamped at 0 but runs on to −1 and −2, and the frame still draws.
    for (const auto& [t, row] : {std::pair{46'080u, 200}, std::pair{46'344u, 167}, std::pair{47'688u, -1},
                                std::pair{47'696u, -2}}) {
        at_part_clock(t);
        const std::uint64_t writes = screen_writes();
        frame_formation();
        EXPECT_EQ(display_state.wipe_row, row) << t;
        EXPECT_GT(screen_writes(), writes);
    }
}

TEST_F(SceneFixture, RippleStageBoundaries) {
    enter_ripple();
    struct Case {
        std::uint32_t t;
        std::uint16_t env_u;
        std::uint16_t satellite_angle_y;
    };
    // A boundary time still belongs to the stage before it: 8,896 gives offset 320, and 8,897
    // drops to 64 while the angle stays. 0xFFE0 is −32 in 16 bits, and (384 + 1,792) & 2046 wraps
    // to 128.
    for (const Case c : {Case{4'800, 192, 256}, Case{4'801, 192, 254}, Case{8'896, 320 & 0xFFFF, 1792},
                         Case{8'897, 64, 1792}, Case{11'968, 0xFFE0, (384 + 1792) & 2046}}) {
        at_part_clock(c.t);
        frame_ripple();
        EXPECT_EQ(engine_settings.env_u_offset, static_cast<std::uint16_t>(c.env_u)) << c.t;
        EXPECT_EQ(ripple_list[1].angle_y, c.satellite_angle_y) << c.t;
    }
}

TEST_F(SceneFixture, FlashTakesFiveStepsWhateverTheClockThenRipples) {
    enter_ripple();
    const Model& m = model(MODEL_LANTERN);
    // Taken by value before any frame runs, since the ripple rewrites the model's own vertex
    // table.
    const Vertex rest = vertex_table(m.vertices)[0];
    // The gaps between these times are uneven on purpose of the check: each call counts as one
    // step, however far the clock has jumped.
    for (const std::uint32_t t : {19'161u, 25'000u, 26'000u, 27'000u, 28'000u}) {
        at_part_clock(t);
        const std::uint64_t writes = screen_writes();
        frame_ripple();
        EXPECT_EQ(screen_writes(), writes) << "a flash step draws nothing, " << t;
    }
    EXPECT_EQ(display_state.flash_step, FLASH_STEPS);
    at_part_clock(28'100);
    const std::uint64_t writes = screen_writes();
    frame_ripple();
    EXPECT_GT(screen_writes(), writes);
    const Vertex rippled = vertex_table(m.vertices)[0];
    EXPECT_TRUE(rippled.x != rest.x || rippled.y != rest.y || rippled.z != rest.z);
    // A second visit of the window shows no flash.
    at_part_clock(19'500);
    frame_ripple();
    EXPECT_EQ(display_state.flash_step, FLASH_STEPS);
}

TEST_F(SceneFixture, RippleStageEightDrawsNothing) {
    enter_ripple();
    at_part_clock(37'601);
    const std::uint64_t writes = screen_writes();
    frame_ripple();
    EXPECT_EQ(screen_writes(), writes);
    // The stage draws nothing, yet culling must be on after it.
    EXPECT_EQ(engine_settings.cull_back_faces, 1);
}

TEST_F(SceneFixture, ClusterPlacementAndPulse) {
    enter_cluster();
    EXPECT_EQ(engine_settings.orbit_mode, 1);
    struct Case {
        std::uint32_t t;
        std::int32_t centre_x;
    };
    // The centre moves one column per 16 ms: 6,400 / 16 − 240 = 160. At 6,416 the same sum would
    // give 161, so 160 there shows the hold. The second slide fits a start at 20,800: 4,800 / 16 =
    // 300 columns more by 25,600, then it holds at 460.
    for (const Case c : {Case{0, -240}, Case{6'400, 160}, Case{6'415, 160}, Case{6'416, 160},
                         Case{20'816, 161}, Case{25'600, 460}, Case{25'616, 460}, Case{40'000, 460}}) {
        at_part_clock(c.t);
        frame_cluster();
        EXPECT_EQ(engine_settings.screen_centre_x, c.centre_x) << c.t;
    }
    // The pulse stands at 63 from 912 to 1,139, is back at 0 by 2,040 and repeats every 2,048 ms,
    // so 2,960 reads like 912.
    for (const auto& [t, w] : {std::pair{0u, 0}, std::pair{11u, 0}, std::pair{912u, 63}, std::pair{1'139u, 63},
                              std::pair{2'040u, 0}, std::pair{2'048u + 912u, 63}}) {
        EXPECT_EQ(cluster_pulse(t), w) << t;
    }
    // After a frame the small cubes are back on their rest positions.
    at_part_clock(1'000);
    frame_cluster();
    // Object 0 has no entry in the rest table, so object i pairs with entry i − 1.
    for (std::size_t i = 1; i < CLUSTER_OBJECTS; ++i) {
        EXPECT_EQ(cluster_list[i].x, cluster_rest_positions[i - 1].x);
        EXPECT_EQ(cluster_list[i].y, cluster_rest_positions[i - 1].y);
    }
}

TEST_F(SceneFixture, CreditsSwitchAt10000AndTheGroupLeaves) {
    enter_credits();
    EXPECT_EQ(engine_settings.screen_centre_x, 160);
    at_part_clock(0);
    frame_credits();
    EXPECT_EQ(engine_settings.screen_centre_y, -100);
    // 3,199 / 16 = 199 rows below the start at −100 gives 99.
    at_part_clock(3'199);  // the last frame of the descent
    frame_credits();
    EXPECT_EQ(engine_settings.screen_centre_y, 99);
    at_part_clock(10'000);
    frame_credits();
    // 10,000 itself still runs the first list, at 625 − 350 = 275; one millisecond later the
    // second list takes over.
    EXPECT_EQ(credit_list_1[0].x, (10'000 >> 4) - 350);
    at_part_clock(10'001);
    frame_credits();
    EXPECT_EQ(credit_list_2[0].x, -250);
    EXPECT_EQ(engine_settings.orbit_mode, 0);
    EXPECT_EQ(engine_settings.cull_back_faces, 0);
    EXPECT_EQ(engine_settings.screen_centre_y, 99);  // held from the last frame of the descent
    at_part_clock(30'160);
    frame_credits();
    EXPECT_EQ(engine_settings.screen_centre_y, 110);
}

TEST_F(SceneFixture, FinaleDescendsHoldsThenFadesAndEnds) {
    enter_credits();  // the finale keeps palette_cool
    enter_finale();
    EXPECT_EQ(engine_settings.screen_centre_y, 0);
    // 2,864 and 2,879 fall in the same 16 ms step and 2,880 in the next, so an unchanged 99 shows
    // that the descent has stopped.
    for (const auto& [t, y] : {std::pair{2'864u, 99}, std::pair{2'879u, 99}, std::pair{2'880u, 99},
                              std::pair{4'479u, 99}}) {
        at_part_clock(t);
        frame_finale();
        EXPECT_EQ(engine_settings.screen_centre_y, y) << t;
    }
    at_part_clock(4'480);
    // Port 0x3C8 selects the VGA palette entry to write. The count is read before the call because
    // the frame leaves by an exception.
    const std::uint64_t uploads = g.machine.port_writes(0x3C8);
    try {
        frame_finale();
        FAIL() << "the finale's fade must end the program";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(g.machine.port_writes(0x3C8) - uploads, 64u);
    // Mode 0x03 is the 80 × 25 colour text mode, so the exit has already left the graphics mode
    // when the exception arrives here.
    EXPECT_EQ(g.machine.vga.mode(), 0x03);
}

}  // namespace
