// The window's picture: the SDL window and its renderer, the machine's
// screen scanned out at a refresh and shown at the monitor's 4:3 (or with
// square pixels) through a nearest-neighbour integer pre-scale and a linear
// fit, with black bars; the pacing of presents to the display's refresh;
// full screen.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "host/screen/indexed_image.h"
#include "host/screen/scanout.h"
#include "host/screen/show_controls.h"
#include "host/window/sharp_scale.h"
#include "host/window/window_frontend.h"

class WindowPresenter {
public:
    explicit WindowPresenter(pc::Machine& machine, bool square_pixels);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Opens the window, hidden until shown. False, with the reason, when none opens.
    bool open(const WindowSettings& settings, std::string& error);
    void show() { SDL_ShowWindow(window_); }
    void hide() { SDL_HideWindow(window_); }
    // The window's title; a notice stands in its place for a while.
    void set_title(const char* title);
    void notice(const std::string& text, std::uint64_t for_ns);
    // Puts the title back once the notice's time is over.
    void expire_notice();

    // The viewer's display drawn over the picture (none when null); marks
    // the picture dirty when what it shows has changed.
    void set_display(const ShowControls* controls);
    // Whether the picture at a refresh differs from the one last presented.
    bool changed(std::uint64_t refresh) { return dirty_ || screen_stamp(machine_, refresh) != shown_; }
    // The picture last presented is gone (exposed, resized, reset).
    void mark_dirty() { dirty_ = true; }
    // Shows the picture at a refresh; with pace, at the display's next
    // refresh, which holds the caller to it.
    void present(std::uint64_t refresh, bool pace);

    // The display's refresh interval, and when the last present returned.
    std::uint64_t display_interval_ns() const { return display_interval_ns_; }
    std::uint64_t last_present_ns() const { return last_present_ns_; }

    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    void set_fullscreen(bool on);

private:
    bool gl_renders_in_software();
    bool make_source_textures();
    const IndexedImage& image() const { return images_[shown_image_]; }
    void wait_for_refresh() const;
    void next_refresh_after(std::uint64_t now);
    SDL_Texture* scale_on_gpu(const SDL_Rect& picture);
    SDL_Texture* scale_on_cpu(const SDL_Rect& picture);

    struct Aspect {
        int across;
        int down;
    };

    pc::Machine& machine_;
    Aspect aspect_;
    std::string title_ = "Orrowind";
    std::uint64_t notice_until_ns_ = 0;  // 0: no notice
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
    int fast_presents_ = 0;
    std::uint64_t display_interval_ns_;
    std::uint64_t next_present_ns_ = 0;
    std::uint64_t last_present_ns_ = 0;

    const ShowControls* controls_ = nullptr;
    std::string shown_display_;
    // What the last present showed.
    bool dirty_ = true;
    ScreenStamp shown_{};

    // The picture on the screen and the one scanned out to compare with it.
    std::array<IndexedImage, 2> images_{};
    std::size_t shown_image_ = 0;
    std::array<std::uint32_t, SCREEN_WIDTH_MAX * SCREEN_HEIGHT_MAX> xrgb_{};
};
