// A real window without a display: an Xvfb server of the test's own, with a
// window manager on it (openbox, when installed) or bare, the program running beside
// the test with its output in files, screen grabs through ffmpeg's x11grab,
// keys through xdotool, and the close request a window manager sends
// (WM_DELETE_WINDOW).
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/record/media.h"
#include "tests/support/child_groups.h"

extern char** environ;

namespace xvfb {

using namespace std::chrono_literals;


inline bool installed() {
    return have_program("/usr/bin/Xvfb") && have_program("/usr/bin/ffmpeg") && have_program("/usr/bin/xdotool");
}

// A program started beside the test, in a process group of its own that is
// ended with it if still running at the end (tests/support/child_groups.h).
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env, const std::string& cwd)
        : dir_(make_temp_dir()) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> envp, args;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argv_copy = argv;
        for (std::string& a : argv_copy) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The program's working folder: a shell-free chdir for this child only.
        std::vector<std::string> in_cwd = {"/usr/bin/env", "-C", cwd};
        std::vector<char*> wrapped;
        for (std::string& a : in_cwd) wrapped.push_back(a.data());
        wrapped.insert(wrapped.end(), args.begin(), args.end());
        pid_ = child_groups::spawn_child(wrapped[0], &actions, wrapped.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (running()) child_groups::end(pid_);
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
        rmdir(dir_.c_str());
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() {
        if (pid_ < 0 || code_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            child_groups::forget(pid_);
            return false;
        }
        return true;
    }
    // The exit code, or nothing if it still runs after the timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
        return running() ? std::nullopt : code_;
    }
    std::string out() const { return read_whole_file(dir_ + "/out"); }
    std::string err() const { return read_whole_file(dir_ + "/err"); }

private:
    std::string dir_;
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// Xvfb on a free display that it chooses itself.
class Server {
public:
    Server(int width, int height, bool window_manager = true) : width_(width), height_(height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                         screen, "-nolisten", "tcp", "-noreset"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_ = child_groups::spawn_child(args[0], &actions, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb writes the display number once it accepts clients.
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        // Windows come and go while the tree is walked; Xlib's default would exit.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (window_manager && have_program("/usr/bin/openbox")) start_window_manager();
    }
    ~Server() {
        window_manager_.reset();
        child_groups::end(pid_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& display() const { return display_; }
    bool has_window_manager() const { return window_manager_ != nullptr; }
    // For a program on this display. Under AddressSanitizer the display's own
    // libraries (D-Bus, Mesa) leave allocations that are not the program's;
    // leaks of the program itself are found by the headless tests.
    std::vector<std::string> env() const {
        return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    }

    // The whole screen as it is now.
    RgbImage grab() const {
        const std::string dir = make_temp_dir();
        const std::string raw = dir + "/screen.rgb";
        run_program({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size",
                     std::to_string(width_) + "x" + std::to_string(height_), "-i", display_, "-frames:v", "1",
                     "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
        RgbImage image;
        const std::string bytes = read_whole_file(raw);
        if (bytes.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
            image.width = width_;
            image.height = height_;
            image.rgb.assign(bytes.begin(), bytes.end());
        }
        std::remove(raw.c_str());
        rmdir(dir.c_str());
        return image;
    }

    // Presses keys as xdotool names them ("Escape", "ctrl+F5", "alt+Return")
    // in the focused window and holds them for a tenth of a second or more,
    // as a hand does: a press and release within one frame is not seen.
    bool type(const std::string& keys) const { return xdotool({"keydown", keys, "sleep", "0.15", "keyup", keys}); }
    // A quick tap: press and release sent back to back, as `xdotool key` does.
    bool tap(const std::string& keys) const { return xdotool({"key", "--delay", "0", keys}); }
    // A key held until the test lets go: one that must reach the program's
    // main loop, which only sees a key still down after a whole frame.
    bool key_down(const std::string& keys) const { return xdotool({"keydown", keys}); }
    bool key_up(const std::string& keys) const { return xdotool({"keyup", keys}); }

    // Waits until the window (or, with no window manager, the window under
    // the pointer) has the keyboard, so typed keys reach it.
    bool wait_for_focus(Window w, std::chrono::milliseconds timeout) const {
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return false;
        bool focused = false;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!focused && std::chrono::steady_clock::now() < end) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(d, &focus, &revert);
            focused = focus == w || focus == PointerRoot;
            if (!focused) std::this_thread::sleep_for(20ms);
        }
        XCloseDisplay(d);
        return focused;
    }

    // The viewable window with this title (under a window manager's frame,
    // if there is one), waiting for it to be mapped.
    Window find_window(const std::string& title, std::chrono::milliseconds timeout) const {
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return 0;
        Window found = 0;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!found && std::chrono::steady_clock::now() < end) {
            found = find_in(d, DefaultRootWindow(d), title, 3);
            if (!found) std::this_thread::sleep_for(20ms);
        }
        XCloseDisplay(d);
        return found;
    }

    struct Size {
        int width = 0, height = 0;
    };
    Size window_size(Window w) const {
        const Rect r = window_rect(w);
        return {r.width, r.height};
    }
    // Where the window lies on the screen.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect window_rect(Window w) const {
        Display* d = XOpenDisplay(display_.c_str());
        Rect rect;
        XWindowAttributes attributes{};
        Window child = 0;
        if (d && XGetWindowAttributes(d, w, &attributes) &&
            XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rect.x, &rect.y, &child)) {
            rect.width = attributes.width;
            rect.height = attributes.height;
        }
        if (d) XCloseDisplay(d);
        return rect;
    }

    // Moves the pointer to a point of the screen.
    bool move_pointer(int x, int y) const { return xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
    // Whether the pointer shows nothing where it is (a cursor whose every
    // pixel is transparent); nothing when the server cannot say.
    std::optional<bool> pointer_hidden() const {
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return std::nullopt;
        std::optional<bool> hidden;
        int event_base = 0, error_base = 0;
        if (XFixesQueryExtension(d, &event_base, &error_base)) {
            if (XFixesCursorImage* cursor = XFixesGetCursorImage(d)) {
                bool blank = true;
                for (unsigned long i = 0; i < static_cast<unsigned long>(cursor->width) * cursor->height; ++i)
                    blank = blank && (cursor->pixels[i] >> 24) == 0;
                hidden = blank;
                XFree(cursor);
            }
        }
        XCloseDisplay(d);
        return hidden;
    }

    // What a window manager sends when the close button is pressed.
    bool request_close(Window w) const {
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(d, w, False, NoEventMask, &event) != 0;
        XFlush(d);
        XCloseDisplay(d);
        return sent;
    }

private:
    bool xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), {"/usr/bin/env", "DISPLAY=" + display_, "/usr/bin/xdotool"});
        return run_program(args).exit_code == 0;
    }

    static Window find_in(Display* d, Window parent, const std::string& title, int depth) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(d, children[i], &name) && name && title == name &&
                XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (name) XFree(name);
            if (!found && depth > 1) found = find_in(d, children[i], title, depth - 1);
        }
        if (children) XFree(children);
        return found;
    }

    // Runs openbox and waits until it has taken the screen.
    void start_window_manager() {
        window_manager_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                                  std::vector<std::string>{"DISPLAY=" + display_}, "/");
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return;
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        bool ready = false;
        // A limit for a hang only: openbox starts slowly on a busy machine.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!ready && window_manager_->running() && std::chrono::steady_clock::now() < end) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            ready = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                       &items, &after, &data) == Success && items == 1;
            if (data) XFree(data);
            if (!ready) std::this_thread::sleep_for(20ms);
        }
        XCloseDisplay(d);
        if (!ready) window_manager_.reset();
    }

    int width_, height_;
    pid_t pid_ = -1;
    std::string display_;
    std::unique_ptr<Child> window_manager_;
};

}  // namespace xvfb
