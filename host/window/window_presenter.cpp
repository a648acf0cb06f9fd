// The window's picture and its pacing. A frame the main loop finished is
// presented at the display's next refresh, and waiting for that is the
// guest's pacing: through vsync where presents are held by it, else by the
// clock.
#include "host/window/window_presenter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/screen/show_display.h"
#include "host/window/window_manager.h"

namespace {

constexpr int DEFAULT_DISPLAY_HZ = 60;
// Presents that return this much sooner than a refresh, so many times in a
// row, mean vsync does not hold them; the window then paces by the clock.
constexpr int FAST_PRESENTS_WITHOUT_VSYNC = 8;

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

// The largest rectangle of the given shape inside w × h, centred.
SDL_Rect fit(int w, int h, int across, int down) {
    SDL_Rect r{0, 0, w, h};
    if (w * down > h * across) {
        r.w = h * across / down;
    } else {
        r.h = w * down / across;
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

}  // namespace

WindowPresenter::WindowPresenter(pc::Machine& machine, bool square_pixels)
    : machine_(machine), aspect_(square_pixels ? Aspect{16, 10} : Aspect{4, 3}),
      display_interval_ns_(pc::NS_PER_SECOND / DEFAULT_DISPLAY_HZ) {}

WindowPresenter::~WindowPresenter() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (graphics_texture_) SDL_DestroyTexture(graphics_texture_);
    if (text_texture_) SDL_DestroyTexture(text_texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowPresenter::open(const WindowSettings& settings, std::string& error) {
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
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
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
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                          : DEFAULT_DISPLAY_HZ;
    display_interval_ns_ = pc::NS_PER_SECOND / static_cast<std::uint64_t>(hz);
    // Once the renderer has settled the X window for good.
    managed_ = window_manager_present(window_);
    if (settings.fullscreen) set_fullscreen(true);
    return true;
}

// Whether the renderer is OpenGL drawn by a CPU rasteriser (Mesa's
// llvmpipe or softpipe).
bool WindowPresenter::gl_renders_in_software() {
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

bool WindowPresenter::make_source_textures() {
    graphics_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          GRAPHICS_WIDTH, GRAPHICS_HEIGHT);
    text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      SCREEN_WIDTH_MAX, SCREEN_HEIGHT_MAX);
    if (!graphics_texture_ || !text_texture_) return false;
    SDL_SetTextureScaleMode(graphics_texture_, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(text_texture_, SDL_ScaleModeNearest);
    return true;
}

void WindowPresenter::present(std::uint64_t refresh, bool pace) {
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
    if (controls_) draw_show_display(xrgb_.data(), image().width, image().height, controls_->status());
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const SDL_Rect picture = fit(out_w, out_h, aspect_.across, aspect_.down);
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

// Sleeps to the display's next refresh by the clock.
void WindowPresenter::wait_for_refresh() const {
    const std::uint64_t now = pc::steady_ns();
    if (now < next_present_ns_) std::this_thread::sleep_for(std::chrono::nanoseconds(next_present_ns_ - now));
}

void WindowPresenter::next_refresh_after(std::uint64_t now) {
    next_present_ns_ = next_present_ns_ + display_interval_ns_ > now ? next_present_ns_ + display_interval_ns_
                                                                    : now + display_interval_ns_;
}

// The source blown up by whole numbers with nearest neighbour to at least
// the picture's size, so the linear fit only blends at pixel edges.
SDL_Texture* WindowPresenter::scale_on_gpu(const SDL_Rect& picture) {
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
SDL_Texture* WindowPresenter::scale_on_cpu(const SDL_Rect& picture) {
    if (!scaled_ || picture.w != scaler_.dst_w() || picture.h != scaler_.dst_h()) {
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.w,
                                    picture.h);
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

void WindowPresenter::set_title(const char* title) {
    title_ = title;
    if (notice_until_ns_ == 0) SDL_SetWindowTitle(window_, title);
}

void WindowPresenter::notice(const std::string& text, std::uint64_t for_ns) {
    SDL_SetWindowTitle(window_, ("Orrowind - " + text).c_str());
    notice_until_ns_ = pc::steady_ns() + for_ns;
}

void WindowPresenter::expire_notice() {
    if (notice_until_ns_ == 0 || pc::steady_ns() < notice_until_ns_) return;
    notice_until_ns_ = 0;
    SDL_SetWindowTitle(window_, title_.c_str());
}

// A window manager makes the window full screen when asked. Without one
// SDL would take the screen's size for the window's while the X window
// keeps its own, so the window is moved and sized to the screen here.
void WindowPresenter::set_fullscreen(bool on) {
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

void WindowPresenter::set_display(const ShowControls* controls) {
    controls_ = controls;
    if (!controls_) return;
    std::string key = display_key(controls_->status());
    if (key == shown_display_) return;
    shown_display_ = std::move(key);
    dirty_ = true;
}
