// The window's events: keys to the keyboard controller, the window's own
// keys, the pointer, the close request.
#include "host/window/window_input.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/files/say.h"
#include "host/screen/key_map.h"
#include "host/screen/screenshot.h"
#include "host/window/window_presenter.h"

namespace {

// The mouse pointer hides over the picture once it has been still this long.
constexpr std::uint64_t POINTER_HIDES_AFTER_NS = 2'000 * pc::NS_PER_MS;
// How long the title tells where a screenshot went.
constexpr std::uint64_t SCREENSHOT_NOTICE_NS = 2'000 * pc::NS_PER_MS;

}  // namespace

WindowInput::WindowInput(pc::Machine& machine, WindowPresenter& presenter, std::string screenshot_dir,
                         std::function<void(std::uint8_t)> key)
    : machine_(machine), presenter_(presenter), screenshot_dir_(std::move(screenshot_dir)), key_(std::move(key)) {}

void WindowInput::start() { pointer_moved_ns_ = pc::steady_ns(); }

void WindowInput::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    presenter_.expire_notice();
    if (pointer_shown_ && pc::steady_ns() - pointer_moved_ns_ > POINTER_HIDES_AFTER_NS) show_pointer(false);
}

void WindowInput::pointer_moved() {
    pointer_moved_ns_ = pc::steady_ns();
    input_ns_ = pointer_moved_ns_;
    if (!pointer_shown_) show_pointer(true);
}

void WindowInput::show_pointer(bool shown) {
    pointer_shown_ = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void WindowInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: request_close(); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) request_close();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all_keys();
        presenter_.mark_dirty();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: presenter_.mark_dirty(); break;
    case SDL_MOUSEMOTION:
        // A window that changes under a still pointer gets motion that
        // did not move (SDL repeats the last position); only movement counts.
        if (event.motion.xrel != 0 || event.motion.yrel != 0) pointer_moved();
        break;
    case SDL_KEYDOWN: key_down(event.key); break;
    case SDL_KEYUP: key_up(event.key); break;
    default: break;
    }
}

void WindowInput::request_close() {
    if (close_requested_) return;
    close_requested_ = true;
    close_requested_ns_ = pc::steady_ns();
    presenter_.hide();  // gone at once; the guest ends at its next heartbeat
}

void WindowInput::key_down(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool toggle =
        code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
    const bool shot = ctrl && code == SDL_SCANCODE_F5;
    input_ns_ = pc::steady_ns();
    if (toggle || shot) {
        // The window's own keys: the guest sees neither their press nor their release.
        swallowed_[static_cast<std::size_t>(code)] = true;
        if (key.repeat) return;
        if (toggle) presenter_.toggle_fullscreen();
        if (shot) save_screenshot_here();
        return;
    }
    if (!key.repeat) key_pressed_ = true;
    feed(code, false);  // repeats too, as the keyboard's typematic does
    down_[static_cast<std::size_t>(code)] = true;
}

void WindowInput::key_up(const SDL_KeyboardEvent& key) {
    const auto i = static_cast<std::size_t>(key.keysym.scancode);
    if (swallowed_[i]) {
        swallowed_[i] = false;
        return;
    }
    if (!down_[i]) return;
    down_[i] = false;
    feed(key.keysym.scancode, true);
}

// Keys held when the window loses the keyboard would otherwise stay down.
void WindowInput::release_all_keys() {
    for (std::size_t i = 0; i < down_.size(); ++i) {
        if (!down_[i]) continue;
        down_[i] = false;
        feed(static_cast<SDL_Scancode>(i), true);
    }
}

void WindowInput::feed(SDL_Scancode code, bool released) {
    for (std::uint8_t c : pc_key_codes(code, released)) key_(c);
}

void WindowInput::save_screenshot_here() {
    const std::uint64_t t_ms = machine_.now_ns() / pc::NS_PER_MS;
    const std::string path = save_screenshot(machine_, screenshot_dir_, t_ms);
    const int error = errno;
    const std::string told = path.empty()
                                 ? "cannot write a screenshot in " + screenshot_dir_ + ": " + std::strerror(error)
                                 : "screenshot written to " + path;
    say("%s\n", told.c_str());
    presenter_.notice(told, SCREENSHOT_NOTICE_NS);
}
