// The SDL2 window: scans the machine out at the display's refresh, shows it
// at the monitor's 4:3 (or with square pixels) through a nearest-neighbour
// integer pre-scale and a linear fit, with black bars; turns key events into
// set-1 scan codes for the keyboard controller; holds the final screen after
// the program's end. Alt+Enter and F11 toggle full screen, Ctrl+F5 saves a
// screenshot. Closing the window runs the close action the launcher gave it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/window/window_frontend.h"
#include "host/files/say.h"
#include "host/screen/key_map.h"
#include "host/screen/scanout.h"
#include "host/window/sharp_scale.h"
#include "host/window/window_manager.h"
#include "host/screen/screenshot.h"

namespace {

// The displays the window was asked of, for a refusal to name them.
std::string named_displays() {
    std::string names;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        if (!names.empty()) names += ", ";
        names += std::string(variable) + "=" + value;
    }
    return names.empty() ? "no display named" : names;
}

constexpr int DEFAULT_DISPLAY_HZ = 60;
// A main loop that has not beaten for this long is inside a blocking wait (a
// fade); the window then presents from its own refresh.
constexpr std::uint64_t HEARTBEAT_GONE_NS = 50 * pc::NS_PER_MS;
// A close request the main loop has not answered in this time is also
// answered with an Escape key, for a guest that waits on the keyboard.
constexpr std::uint64_t CLOSE_ESCAPE_AFTER_NS = 250 * pc::NS_PER_MS;
// Presents that return this much sooner than a refresh, so many times in a
// row, mean vsync does not hold them; the window then paces by the clock.
constexpr int FAST_PRESENTS_WITHOUT_VSYNC = 8;
// The end screen held for a person: what the title says, and how long it
// waits without a key or a movement of the pointer.
constexpr const char* HELD_TITLE = "Orrowind - the end screen is held: press a key or close the window "
                                   "(ends by itself after 30 s)";
constexpr std::uint64_t HOLD_IDLE_NS = 30 * pc::NS_PER_SECOND;

// The mouse pointer hides over the picture once it has been still this long.
constexpr std::uint64_t POINTER_HIDES_AFTER_NS = 2'000 * pc::NS_PER_MS;

struct Aspect {
    int across;
    int down;
};

// The largest rectangle of the given shape inside w × h, centred.
SDL_Rect fit(int w, int h, Aspect aspect) {
    SDL_Rect r{0, 0, w, h};
    if (w * aspect.down > h * aspect.across) {
        r.w = h * aspect.across / aspect.down;
    } else {
        r.h = w * aspect.down / aspect.across;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

bool same_picture(const IndexedImage& a, const IndexedImage& b) {
    const auto n = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb &&
           std::memcmp(a.pixels.data(), b.pixels.data(), n) == 0;
}

class WindowFrontend final : public Frontend {
public:
    WindowFrontend(pc::Machine& machine, const WindowSettings& settings)
        : machine_(machine), aspect_(settings.square_pixels ? Aspect{16, 10} : Aspect{4, 3}),
          screenshot_dir_(settings.screenshot_dir), on_close_(settings.on_close), scripted_(settings.scripted),
          key_(settings.key) {}

    ~WindowFrontend() override {
        if (prescaled_) SDL_DestroyTexture(prescaled_);
        if (scaled_) SDL_DestroyTexture(scaled_);
        if (graphics_texture_) SDL_DestroyTexture(graphics_texture_);
        if (text_texture_) SDL_DestroyTexture(text_texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const WindowSettings& settings, std::string& error) {
        // Without a Wayland display only X11 can answer; asking Wayland anyway
        // only prints its own complaint.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!std::getenv("SDL_VIDEODRIVER") && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string(SDL_GetError()) + " (" + named_displays() + ")";
            return false;
        }
        // SDL falls back to drivers that show nothing when no display answers.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            error = "no display answers (" + named_displays() + ")";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        int scale = static_cast<int>(settings.scale);
        const int height_unit = settings.square_pixels ? 200 : 240;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            while (scale > 1 && (320 * scale > usable.w || height_unit * scale > usable.h)) --scale;
        }
        // Hidden until the renderer is settled: each renderer tried below may
        // replace the X window with a new one, and a window shown before that
        // would flash up and vanish, taking a close request or the keyboard
        // focus with it.
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow("Orrowind", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                   height_unit * scale, flags);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, height_unit);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && gl_renders_in_software()) {
            // OpenGL on the CPU (a virtual display, no GPU driver) costs several
            // times what SDL's own software renderer does for the same picture.
            SDL_DestroyRenderer(renderer_);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        cpu_scaling_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (!make_source_textures()) {
            error = SDL_GetError();
            return false;
        }
        SDL_DisplayMode mode{};
        const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                           ? mode.refresh_rate
                           : DEFAULT_DISPLAY_HZ;
        display_interval_ns_ = pc::NS_PER_SECOND / static_cast<std::uint64_t>(hz);
        // Once the renderer has settled the X window for good.
        managed_ = window_manager_present(window_);
        if (settings.fullscreen) set_fullscreen(true);
        SDL_ShowWindow(window_);
        pointer_moved_ns_ = pc::steady_ns();
        schedule_tick(0);
        return true;
    }

    void heartbeat() override {
        last_heartbeat_ns_ = pc::steady_ns();
        pump_events();
        if (close_requested_) {
            closing_ = true;
            if (on_close_) on_close_();
        }
        if (!changed()) return;
        // The frame the main loop just finished, shown at the display's next
        // refresh; waiting for it is the guest's pacing.
        present(refresh_at(machine_.now_ns()), true);
        last_heartbeat_present_ns_ = pc::steady_ns();
    }

    void script_done() override { script_done_ = true; }

    void finish() override {
        if (close_requested_) return;
        // The final screen stays until a key or the close button, or in a
        // scripted run until its last key is done. Machine time goes on with
        // the wall clock meanwhile, so that keys and screenshots timed after
        // the program's end still come, and the cursor blinks on it. Held for
        // a person, the title says so, and the hold ends by itself when
        // nobody is there: a window left on a screen nobody watches.
        const std::uint64_t end_ns = machine_.now_ns();
        const std::uint64_t start = pc::steady_ns();
        dirty_ = true;
        key_pressed_ = false;  // only a key pressed from now on ends the hold
        input_ns_ = start;
        if (!scripted_) SDL_SetWindowTitle(window_, HELD_TITLE);
        for (;;) {
            const std::uint64_t t = end_ns + (pc::steady_ns() - start);
            run_machine_events(t);
            // Polled, not SDL_WaitEventTimeout: its X11 wait posts a wake-up
            // message to the window from a second connection, which can reach
            // the server after the window is gone; the BadWindow error then
            // ends the program with code 1 as it closes the display.
            pump_events();
            if (close_requested_ || key_pressed_ || script_done_) break;
            if (!scripted_ && pc::steady_ns() - input_ns_ > HOLD_IDLE_NS) break;
            const std::uint64_t refresh = refresh_at(t);
            if (changed(refresh)) present(refresh, true);
            SDL_Delay(1000 / static_cast<Uint32>(pc::REFRESH_HZ));
        }
    }

private:
    // What the machine has scheduled up to machine time t: scripted keys,
    // screenshots. Virtual time, stopped with the program, is moved on to t.
    void run_machine_events(std::uint64_t t) {
        if (auto* virtual_clock = dynamic_cast<pc::VirtualClock*>(&machine_.clock)) {
            virtual_clock->set(std::max(virtual_clock->now_ns(), t));
        }
        try {
            machine_.safe_point();
        } catch (const pc::ProgramExit&) {
            // The program has ended already; a handler it left behind has no more to say.
        }
    }

    // Whether the renderer is OpenGL drawn by a CPU rasteriser (Mesa's
    // llvmpipe or softpipe).
    bool gl_renders_in_software() {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GL_RENDERER_NAME = 0x1F01;
        const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
        if (!name) return false;
        const std::string renderer(reinterpret_cast<const char*>(name));
        return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    }

    bool make_source_textures() {
        graphics_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              GRAPHICS_WIDTH, GRAPHICS_HEIGHT);
        text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          SCREEN_WIDTH_MAX, SCREEN_HEIGHT_MAX);
        if (!graphics_texture_ || !text_texture_) return false;
        SDL_SetTextureScaleMode(graphics_texture_, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(text_texture_, SDL_ScaleModeNearest);
        return true;
    }

    // One event at every refresh of machine time: keeps the window answering
    // while the guest sits in a blocking wait, and shows what it draws there.
    void schedule_tick(std::uint64_t refresh) {
        machine_.schedule(pc::refresh_start(refresh), [this, refresh] { tick(refresh); });
    }

    void tick(std::uint64_t refresh) {
        schedule_tick(refresh_at(machine_.now_ns()) + 1);
        if (closing_) return;
        pump_events();
        const std::uint64_t now = pc::steady_ns();
        if (close_requested_) {
            if (!escape_sent_ && now - close_requested_ns_ > CLOSE_ESCAPE_AFTER_NS &&
                now - last_heartbeat_ns_ > CLOSE_ESCAPE_AFTER_NS) {
                escape_sent_ = true;
                key_(pc::SCAN_ESCAPE);
                key_(pc::SCAN_ESCAPE | pc::SCAN_BREAK);
            }
            return;
        }
        if (now - last_heartbeat_present_ns_ < HEARTBEAT_GONE_NS) return;
        if (now - last_present_ns_ < display_interval_ns_) return;
        if (changed(refresh)) present(refresh, false);
    }

    bool changed() { return changed(refresh_at(machine_.now_ns())); }
    // A picture differs from the one last presented when anything it is made of does.
    bool changed(std::uint64_t refresh) { return dirty_ || screen_stamp(machine_, refresh) != shown_; }

    void present(std::uint64_t refresh, bool pace) {
        shown_ = screen_stamp(machine_, refresh);
        const bool repaint = dirty_;  // exposed, resized or reset: the last picture is gone
        dirty_ = false;

        IndexedImage& next = images_[1 - shown_image_];
        scan_out(machine_, refresh, next);
        if (!repaint && same_picture(next, image())) {
            // What the guest wrote looks as before: nothing to send, but the
            // guest is still held to the display's refresh.
            if (pace) {
                wait_for_refresh();
                next_refresh_after(pc::steady_ns());
            }
            return;
        }
        shown_image_ = 1 - shown_image_;
        expand_to_xrgb(image(), xrgb_.data());
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        const SDL_Rect picture = fit(out_w, out_h, aspect_);
        SDL_Texture* shown = cpu_scaling_ ? scale_on_cpu(picture) : scale_on_gpu(picture);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, shown, nullptr, &picture);

        if (pace && !vsync_) wait_for_refresh();
        SDL_RenderPresent(renderer_);
        const std::uint64_t now = pc::steady_ns();
        if (vsync_) {
            // A present that vsync holds returns a refresh after the last one.
            fast_presents_ = now - last_present_ns_ < display_interval_ns_ / 2 ? fast_presents_ + 1 : 0;
            if (fast_presents_ >= FAST_PRESENTS_WITHOUT_VSYNC) vsync_ = false;
        }
        next_refresh_after(now);
        last_present_ns_ = now;
    }

    const IndexedImage& image() const { return images_[shown_image_]; }

    // Sleeps to the display's next refresh by the clock.
    void wait_for_refresh() const {
        const std::uint64_t now = pc::steady_ns();
        if (now < next_present_ns_) std::this_thread::sleep_for(std::chrono::nanoseconds(next_present_ns_ - now));
    }
    void next_refresh_after(std::uint64_t now) {
        next_present_ns_ = next_present_ns_ + display_interval_ns_ > now ? next_present_ns_ + display_interval_ns_
                                                                        : now + display_interval_ns_;
    }

    // The source blown up by whole numbers with nearest neighbour to at least
    // the picture's size, so the linear fit only blends at pixel edges.
    SDL_Texture* scale_on_gpu(const SDL_Rect& picture) {
        SDL_Texture* source = image().width == GRAPHICS_WIDTH ? graphics_texture_ : text_texture_;
        SDL_UpdateTexture(source, nullptr, xrgb_.data(), image().width * static_cast<int>(sizeof xrgb_[0]));
        if (!targets_) return source;
        const int kx = std::max(1, (picture.w + image().width - 1) / image().width);
        const int ky = std::max(1, (picture.h + image().height - 1) / image().height);
        const int w = image().width * kx, h = image().height * ky;
        if (!prescaled_ || w != prescaled_w_ || h != prescaled_h_) {
            if (prescaled_) SDL_DestroyTexture(prescaled_);
            prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!prescaled_) {
                targets_ = false;
                return source;
            }
            SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
            prescaled_w_ = w;
            prescaled_h_ = h;
        }
        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        return prescaled_;
    }

    // The same picture made on the CPU, straight at the picture's size.
    SDL_Texture* scale_on_cpu(const SDL_Rect& picture) {
        if (!scaled_ || picture.w != scaler_.dst_w() || picture.h != scaler_.dst_h()) {
            if (scaled_) SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        picture.w, picture.h);
        }
        scaler_.resize(image().width, image().height, picture.w, picture.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (scaled_ && SDL_LockTexture(scaled_, nullptr, &pixels, &pitch) == 0) {
            scaler_.scale(xrgb_.data(), static_cast<std::uint32_t*>(pixels),
                          pitch / static_cast<int>(sizeof(std::uint32_t)));
            SDL_UnlockTexture(scaled_);
        }
        return scaled_;
    }

    void pump_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (pointer_shown_ && pc::steady_ns() - pointer_moved_ns_ > POINTER_HIDES_AFTER_NS) show_pointer(false);
    }

    void pointer_moved() {
        pointer_moved_ns_ = pc::steady_ns();
        input_ns_ = pointer_moved_ns_;
        if (!pointer_shown_) show_pointer(true);
    }

    void show_pointer(bool shown) {
        pointer_shown_ = shown;
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: request_close(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) request_close();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all_keys();
            dirty_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: dirty_ = true; break;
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

    void request_close() {
        if (close_requested_) return;
        close_requested_ = true;
        close_requested_ns_ = pc::steady_ns();
        SDL_HideWindow(window_);  // gone at once; the guest ends at its next heartbeat
    }

    void key_down(const SDL_KeyboardEvent& key) {
        const SDL_Scancode code = key.keysym.scancode;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
        const bool toggle = code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
        const bool shot = ctrl && code == SDL_SCANCODE_F5;
        input_ns_ = pc::steady_ns();
        if (toggle || shot) {
            // The window's own keys: the guest sees neither their press nor their release.
            swallowed_[static_cast<std::size_t>(code)] = true;
            if (key.repeat) return;
            if (toggle) toggle_fullscreen();
            if (shot) save_screenshot_here();
            return;
        }
        if (!key.repeat) key_pressed_ = true;
        feed(pc_key_codes(code, false));  // repeats too, as the keyboard's typematic does
        down_[static_cast<std::size_t>(code)] = true;
    }

    void key_up(const SDL_KeyboardEvent& key) {
        const auto i = static_cast<std::size_t>(key.keysym.scancode);
        if (swallowed_[i]) {
            swallowed_[i] = false;
            return;
        }
        if (!down_[i]) return;
        down_[i] = false;
        feed(pc_key_codes(key.keysym.scancode, true));
    }

    // Keys held when the window loses the keyboard would otherwise stay down.
    void release_all_keys() {
        for (std::size_t i = 0; i < down_.size(); ++i) {
            if (!down_[i]) continue;
            down_[i] = false;
            feed(pc_key_codes(static_cast<SDL_Scancode>(i), true));
        }
    }

    void feed(const KeyCodes& codes) {
        for (std::uint8_t c : codes) key_(c);
    }

    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }

    // A window manager makes the window full screen when asked. Without one
    // SDL would take the screen's size for the window's while the X window
    // keeps its own, so the window is moved and sized to the screen here.
    void set_fullscreen(bool on) {
        fullscreen_ = on;
        dirty_ = true;
        if (managed_) {
            SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            return;
        }
        if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect screen{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        } else if (windowed_.w > 0) {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    }

    void save_screenshot_here() {
        const std::uint64_t t_ms = machine_.now_ns() / pc::NS_PER_MS;
        const std::string path = save_screenshot(machine_, screenshot_dir_, t_ms);
        if (path.empty()) {
            say("cannot write a screenshot in %s: %s\n", screenshot_dir_.c_str(),
                         std::strerror(errno));
        } else {
            say("screenshot written to %s\n", path.c_str());
        }
    }

    pc::Machine& machine_;
    Aspect aspect_;
    std::string screenshot_dir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* graphics_texture_ = nullptr;
    SDL_Texture* text_texture_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    SharpScaler scaler_;
    bool cpu_scaling_ = false;
    int prescaled_w_ = 0, prescaled_h_ = 0;
    bool vsync_ = false;
    bool targets_ = false;
    bool fullscreen_ = false;
    bool managed_ = true;  // a window manager grants full screen
    SDL_Rect windowed_{};  // where the window was before a full screen of its own
    bool pointer_shown_ = true;
    std::uint64_t pointer_moved_ns_ = 0;
    int fast_presents_ = 0;
    std::uint64_t display_interval_ns_ = pc::NS_PER_SECOND / DEFAULT_DISPLAY_HZ;
    std::uint64_t next_present_ns_ = 0;
    std::uint64_t last_present_ns_ = 0;
    std::uint64_t last_heartbeat_ns_ = 0;
    std::uint64_t last_heartbeat_present_ns_ = 0;

    // What the last present showed.
    bool dirty_ = true;
    ScreenStamp shown_{};

    bool close_requested_ = false;
    bool closing_ = false;
    std::function<void()> on_close_;
    bool escape_sent_ = false;
    bool key_pressed_ = false;
    bool script_done_ = false;
    bool scripted_ = false;
    std::function<void(std::uint8_t)> key_;
    std::uint64_t input_ns_ = 0;  // the last key or pointer movement
    std::uint64_t close_requested_ns_ = 0;
    std::array<bool, SDL_NUM_SCANCODES> down_{};
    std::array<bool, SDL_NUM_SCANCODES> swallowed_{};

    // The picture on the screen and the one scanned out to compare with it.
    std::array<IndexedImage, 2> images_{};
    std::size_t shown_image_ = 0;
    std::array<std::uint32_t, SCREEN_WIDTH_MAX * SCREEN_HEIGHT_MAX> xrgb_{};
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
