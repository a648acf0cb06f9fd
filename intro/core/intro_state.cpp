/*
 * Puts the intro's global records back by assigning each a value-initialised temporary, so start
 * values come from the types' own initialisers.
 */
#include "intro/core/intro_state.h"

#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/crash/crash.h"
#include "intro/display/present.h"
#include "intro/engine/settings.h"
#include "intro/engine/transform.h"
#include "intro/engine/visible_faces.h"
#include "intro/player/player.h"

void reset_intro_state() {
    engine_settings = EngineSettings{};
    frame_clock = FrameClock{};
    timer_state = TimerState{};
    display_state = DisplayState{};
    player_binding = PlayerBinding{};
    crash_state = CrashState{};
    reset_work_area();
    // Only the count is cleared here; this line leaves the list's old entries in place.
    visible_list.count = 0;
}
