// A viewer's controls over the show (pause, seek, scenes, frame step, speed,
// mute, help), taken by the host from the keys before the emulated keyboard
// sees them, and what the front-ends show of them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum class Control : std::uint8_t {
    none,
    pause,           // Space, K: pause and resume
    back_5,          // Left
    forward_5,       // Right
    back_10,         // J
    forward_10,      // L
    previous_scene,  // Page Up, Ctrl+Left
    next_scene,      // Page Down, Ctrl+Right
    start,           // Home
    finale,          // End
    tenth,           // 0-9: that tenth of the show
    frame_back,      // comma, while paused
    frame_forward,   // full stop, while paused
    slower,          // [
    faster,          // ]
    mute,            // M
    help,            // F1, ?
};

struct ControlKey {
    Control control = Control::none;
    int tenth = 0;  // for Control::tenth
};

// The control a key's PC make code stands for (set 1, E0-prefixed for the
// extended keys), with the modifiers held; none for every other key.
ControlKey control_for_make(const std::uint8_t* make, std::size_t count, bool ctrl, bool shift);

// A seek: what still means something once the show has ended.
bool moves_show_time(Control control);
// Whether a key held down repeats it (the frame steps do, the seeks do not).
bool repeats(Control control);

// What the display tells, and the controls' own state.
struct ShowStatus {
    std::uint64_t show_ms = 0;      // the show time of the frame shown
    std::uint64_t duration_ms = 0;  // the whole show
    const char* scene = "";
    bool paused = false;
    double speed = 1;
    bool muted = false;
    bool sound_follows = true;      // false: slow or fast motion is silent
    bool display = false;           // the display is up (two seconds after a control)
    bool help = false;              // the help is up
};

class ShowControls {
public:
    virtual ~ShowControls() = default;
    virtual void take(ControlKey key) = 0;
    virtual ShowStatus status() const = 0;
    // A seek from the end screen wants the program run again: the hold of
    // the end screen gives way.
    virtual bool wants_program() const = 0;
};

// "1:23.4": minutes, seconds and tenths of ns.
std::string clock_text(std::uint64_t ns);
// The display's one line: the time and the total, the scene, paused or the speed.
std::string display_line(const ShowStatus& status);
// The help over the picture: the viewer's keys and Escape, a line each, from
// the one table of keys (host/screen/key_help.h).
constexpr std::size_t HELP_LINES = 11;
const std::array<std::string, HELP_LINES>& help_lines();
