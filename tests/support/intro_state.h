// The intro's state records at their start values, as the program's static
// areas are when it starts: what a test or benchmark of intro routines calls
// before it poses its case. A test area that uses it links intro_core.
#pragma once
#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/crash/crash.h"
#include "intro/display/present.h"
#include "intro/engine/settings.h"
#include "intro/engine/transform.h"
#include "intro/engine/visible_faces.h"
#include "intro/player/player.h"

inline void reset_intro_state() {
    engine_settings = EngineSettings{};
    frame_clock = FrameClock{};
    timer_state = TimerState{};
    display_state = DisplayState{};
    player_binding = PlayerBinding{};
    crash_state = CrashState{};
    reset_work_area();
    visible_list.count = 0;
}
