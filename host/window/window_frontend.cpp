// The SDL2 window front-end: the picture presented at each heartbeat that
// changed it, and from the window's own refresh while the main loop sits in
// a blocking wait; the window's events answered at both; the final screen
// held after the program's end. Closing the window runs the close action the
// launcher gave it.
#include "host/window/window_frontend.h"

#include <SDL.h>

#include <cstdlib>

#include "host/screen/scanout.h"
#include "host/window/end_screen_hold.h"
#include "host/window/window_input.h"
#include "host/window/window_presenter.h"

namespace {

// A main loop that has not beaten for this long is inside a blocking wait (a
// fade); the window then presents from its own refresh.
constexpr std::uint64_t HEARTBEAT_GONE_NS = 50 * pc::NS_PER_MS;
// A close request the main loop has not answered in this time is also
// answered with an Escape key, for a guest that waits on the keyboard.
constexpr std::uint64_t CLOSE_ESCAPE_AFTER_NS = 250 * pc::NS_PER_MS;

class WindowFrontend final : public Frontend {
public:
    WindowFrontend(pc::Machine& machine, const WindowSettings& settings)
        : machine_(machine), presenter_(machine, settings.square_pixels),
          input_(machine, presenter_, settings.screenshot_dir, settings.live_key), on_close_(settings.on_close),
          scripted_(settings.scripted), key_(settings.key) {}

    bool open(const WindowSettings& settings, std::string& error) {
        if (!presenter_.open(settings, error)) return false;
        presenter_.show();
        input_.start();
        schedule_tick(0);
        return true;
    }

    void heartbeat() override {
        last_heartbeat_ns_ = pc::steady_ns();
        take_input();
        const std::uint64_t refresh = refresh_at(machine_.now_ns());
        if (!presenter_.changed(refresh)) return;
        // The frame the main loop just finished, shown at the display's next
        // refresh; waiting for it is the guest's pacing.
        presenter_.present(refresh, true);
        last_heartbeat_present_ns_ = pc::steady_ns();
    }

    void script_done() override { script_done_ = true; }

    // Paused: the keys, and the picture again when the display over it changes.
    bool held() override {
        take_input();
        const std::uint64_t refresh = refresh_at(machine_.now_ns());
        if (presenter_.changed(refresh)) presenter_.present(refresh, false);
        SDL_Delay(1000 / static_cast<Uint32>(pc::REFRESH_HZ));
        return true;
    }

    void finish() override {
        if (input_.close_requested()) return;
        hold_end_screen(machine_, presenter_, input_, scripted_, script_done_, controls_);
    }

private:
    // The window's events, a close request answered at once, and the
    // controls' display to draw over the next picture.
    void take_input() {
        input_.pump();
        if (input_.close_requested()) {
            closing_ = true;
            if (on_close_) on_close_();
        }
        presenter_.set_display(controls_);
    }

    // One event at every refresh of machine time: keeps the window answering
    // while the guest sits in a blocking wait, and shows what it draws there.
    void schedule_tick(std::uint64_t refresh) {
        machine_.schedule(pc::refresh_start(refresh), [this, refresh] { tick(refresh); });
    }

    void tick(std::uint64_t refresh) {
        schedule_tick(refresh_at(machine_.now_ns()) + 1);
        if (closing_) return;
        input_.pump();
        const std::uint64_t now = pc::steady_ns();
        if (input_.close_requested()) {
            if (!escape_sent_ && now - input_.close_requested_ns() > CLOSE_ESCAPE_AFTER_NS &&
                now - last_heartbeat_ns_ > CLOSE_ESCAPE_AFTER_NS) {
                escape_sent_ = true;
                key_(pc::SCAN_ESCAPE);
                key_(pc::SCAN_ESCAPE | pc::SCAN_BREAK);
            }
            return;
        }
        if (now - last_heartbeat_present_ns_ < HEARTBEAT_GONE_NS) return;
        presenter_.set_display(controls_);
        if (now - presenter_.last_present_ns() < presenter_.display_interval_ns()) return;
        if (presenter_.changed(refresh)) presenter_.present(refresh, false);
    }

    pc::Machine& machine_;
    WindowPresenter presenter_;
    WindowInput input_;
    std::function<void()> on_close_;
    bool scripted_ = false;
    std::function<void(std::uint8_t)> key_;
    bool closing_ = false;
    bool escape_sent_ = false;
    bool script_done_ = false;
    std::uint64_t last_heartbeat_ns_ = 0;
    std::uint64_t last_heartbeat_present_ns_ = 0;
};

}  // namespace

bool display_named() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<Frontend> make_window_frontend(pc::Machine& machine, const WindowSettings& settings,
                                               std::string& error) {
    auto frontend = std::make_unique<WindowFrontend>(machine, settings);
    if (!frontend->open(settings, error)) return nullptr;
    return frontend;
}
