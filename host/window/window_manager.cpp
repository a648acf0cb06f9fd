// Whether a window manager looks after the window: on X11 the full screen
// state is its to grant, and a bare X server (a kiosk, a virtual display)
// has none. Other video drivers come with a compositor that does it.
#include "host/window/window_manager.h"

#include <SDL_syswm.h>

#if ORROW_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#if ORROW_X11
bool x_error_seen = false;

int note_x_error(Display*, XErrorEvent*) {
    x_error_seen = true;
    return 0;
}

// The window named by the window's _NET_SUPPORTING_WM_CHECK property, or 0.
Window wm_check(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items == 1) {
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return named;
}
#endif

}  // namespace

bool window_manager_present(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
#if ORROW_X11
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // The root names the manager's own window, which names itself; a manager
    // that has gone leaves the root's property behind, naming a window that
    // no longer exists (an X error, caught here instead of ending the program).
    XSync(display, False);
    x_error_seen = false;
    const auto previous = XSetErrorHandler(note_x_error);
    const Window named = wm_check(display, DefaultRootWindow(display), check);
    const bool alive = named != 0 && wm_check(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive && !x_error_seen;
#else
    return true;
#endif
}
