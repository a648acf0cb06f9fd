// The end screen's hold. Machine time goes on with the wall clock meanwhile,
// so that keys and screenshots timed after the program's end still come, and
// the cursor blinks on it; a window left on a screen nobody watches closes
// by itself.
#include "host/window/end_screen_hold.h"

#include <SDL.h>

#include <algorithm>

#include "host/screen/scanout.h"
#include "host/window/window_input.h"
#include "host/window/window_presenter.h"

namespace {

// The end screen held for a person: what the title says, and how long it
// waits without a key or a movement of the pointer.
constexpr const char* HELD_TITLE = "Orrowind - the end screen is held: press a key or close the window "
                                   "(ends by itself after 30 s)";
constexpr std::uint64_t HOLD_IDLE_NS = 30 * pc::NS_PER_SECOND;

// What the machine has scheduled up to machine time t: scripted keys,
// screenshots. Virtual time, stopped with the program, is moved on to t.
void run_machine_events(pc::Machine& machine, std::uint64_t t) {
    machine.clock.move_to(t);
    try {
        machine.safe_point();
    } catch (const pc::ProgramExit&) {
        // The program has ended already; a handler it left behind has no more to say.
    }
}

}  // namespace

void hold_end_screen(pc::Machine& machine, WindowPresenter& presenter, WindowInput& input, bool scripted,
                     const bool& script_done, const ShowControls* controls) {
    const std::uint64_t end_ns = machine.now_ns();
    const std::uint64_t start = pc::steady_ns();
    presenter.mark_dirty();
    input.forget_keys();  // only a key pressed from now on ends the hold
    input.set_input_ns(start);
    if (!scripted) presenter.set_title(HELD_TITLE);
    for (;;) {
        const std::uint64_t t = end_ns + (pc::steady_ns() - start);
        run_machine_events(machine, t);
        // Polled, not SDL_WaitEventTimeout: its X11 wait posts a wake-up
        // message to the window from a second connection, which can reach
        // the server after the window is gone; the BadWindow error then
        // ends the program with code 1 as it closes the display.
        input.pump();
        if (input.close_requested() || input.key_pressed() || script_done) break;
        if (controls && controls->wants_program()) break;  // a seek: the show runs again
        presenter.set_display(controls);
        if (!scripted && pc::steady_ns() - input.input_ns() > HOLD_IDLE_NS) break;
        const std::uint64_t refresh = refresh_at(t);
        if (presenter.changed(refresh)) presenter.present(refresh, true);
        SDL_Delay(1000 / static_cast<Uint32>(pc::REFRESH_HZ));
    }
    if (!scripted) presenter.set_title("Orrowind");
}
