// The settings the scenes set before they call the engine, with their values
// at program start. A test starts clean by assigning EngineSettings{}.
#pragma once
#include <cstdint>

struct EngineSettings {
    std::int32_t screen_centre_x = 160;  // column of the projection centre
    std::int32_t screen_centre_y = 100;  // row of the projection centre
    std::uint16_t orbit_mode = 0;        // 1: the position is added before the rotation
    std::uint16_t cull_back_faces = 1;   // only 1 turns the back-face test on
    std::uint16_t morph_clock = 0;       // time base of every morph
    std::uint16_t env_u_offset = 0;      // added to every light-map u
    std::uint16_t env_v_offset = 240;    // added to every light-map v
    std::uint16_t ripple_phase = 0;
    std::uint16_t ripple_frequency = 16;
    std::uint32_t key_time = 0;          // key frame in bits 14 up, fraction in bits 4–13
};

extern EngineSettings engine_settings;
