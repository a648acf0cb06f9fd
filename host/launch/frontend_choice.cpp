/*
 * Tries the ways of showing the picture in a fixed order, window, terminal, then none, and returns
 * the first that opens. A front-end asked for by name is not replaced when it fails: the reason is
 * printed and a failure code returned. With automatic, note carries the latest reason down to the
 * fallback, which prints it. The window and the terminal get callbacks that hold a reference to
 * the session, so the session must outlive them.
 */
#include "host/launch/frontend_choice.h"

#include <string>

#include "host/files/say.h"
#include "host/terminal/terminal_frontend.h"
#include "host/window/window_frontend.h"
#include "platform/exit_codes.h"

namespace {

TerminalSettings terminal_settings(const LauncherOptions& o, ShowSession& session) {
    // Left to choose, the terminal's own word decides; 256 colours where it says nothing.
    const ColourForm colours = o.colours == Colours::true_colour ? ColourForm::true_colour : ColourForm::palette_256;
    // The third value tells a form left to automatic from a 256 that was asked for, since both
    // arrive as palette_256.
    return {colours, o.terminal_fps, o.colours == Colours::automatic, o.verbose,
            [&session](std::uint8_t code) { session.key(code); }};
}

ChosenFrontend refused(const std::string& note) {
    say("%s\n", note.c_str());
    return {nullptr, false, EXIT_NO_WINDOW};
}

}  // namespace

ChosenFrontend choose_frontend(ShowSession& session, const LauncherOptions& o) {
    pc::Machine& m = session.machine();
    const bool automatic = o.display == Display::automatic;
    const bool want_window = o.display == Display::window || (automatic && display_named());
    std::string note = "no display is named ($DISPLAY and $WAYLAND_DISPLAY are empty)";
    if (want_window) {
        const WindowSettings settings{o.fullscreen, o.scale, o.aspect == Aspect::square, o.screenshot_dir,
                                      [&session] { session.end(0); }, !o.keys.empty(),
                                      [&session](std::uint8_t code) { session.key(code); },
                                      [&session](std::uint8_t code) { session.live_key(code); }};
        std::string error;
        if (auto window = make_window_frontend(m, settings, error)) return {std::move(window), true, 0};
        note = std::string("cannot open a window: ") + error;
        if (o.display == Display::window) return refused(note);
    }
    // With automatic this is also reached after a window failed to open, so the terminal still
    // gets its turn.
    if (o.display == Display::terminal || (automatic && terminal_attached())) {
        std::string error;
        if (auto terminal = make_terminal_frontend(m, terminal_settings(o, session), error)) return {std::move(terminal), true, 0};
        note = std::string("cannot draw in the terminal: ") + error;
        if (o.display == Display::terminal) return refused(note);
    } else if (!want_window) {
        // Added only when no window was tried, so it completes the no-display sentence and not a
        // window's error.
        note += " and standard input and output are not a terminal";
    }
    // Left to choose (a recording chooses none), the show would otherwise run
    // its minutes unseen without a word.
    if (automatic) {
        say("%s; the show runs without a picture (--record FILE.mp4 records it, "
            "--display none runs it without this note)\n",
            note.c_str());
    }
    return {make_headless_frontend(m), false, 0};
}
