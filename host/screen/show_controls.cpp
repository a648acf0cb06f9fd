/*
 * Maps key presses to the viewer's controls and builds the text that tells the viewer their state.
 * control_for_make takes one make code with the modifiers held and answers with a control, or
 * none. The two predicates sort controls into seeks and repeating steps. The rest formats times,
 * the status line and the help lines, which are built once from KEY_HELP.
 */
#include "host/screen/show_controls.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/screen/key_help.h"

namespace {

constexpr std::uint8_t EXTENDED = 0xE0;

struct KeyControl {
    bool extended;
    std::uint8_t code;
    Control control;
};

// The prefix is part of the match: E0 4B is Left and seeks, while a plain 4B is Keypad 4 and is no
// control.
constexpr std::array<KeyControl, 17> KEY_CONTROLS{{
    {false, 0x39, Control::pause},         // Space
    {false, 0x25, Control::pause},         // K
    {true, 0x4B, Control::back_5},         // Left
    {true, 0x4D, Control::forward_5},      // Right
    {false, 0x24, Control::back_10},       // J
    {false, 0x26, Control::forward_10},    // L
    {true, 0x49, Control::previous_scene}, // Page Up
    {true, 0x51, Control::next_scene},     // Page Down
    {true, 0x47, Control::start},          // Home
    {true, 0x4F, Control::finale},         // End
    {false, 0x33, Control::frame_back},    // ,
    {false, 0x34, Control::frame_forward}, // .
    {false, 0x1A, Control::slower},        // [
    {false, 0x1B, Control::faster},        // ]
    {false, 0x32, Control::mute},          // M
    {false, 0x3B, Control::help},          // F1
    {false, 0x35, Control::help},          // / with Shift: ?
}};

constexpr std::uint8_t DIGIT_1 = 0x02, DIGIT_0 = 0x0B;

}  // namespace

// The special cases go before the table: digits have no rows in it, and Ctrl+Left would otherwise
// match Left's row and seek 5 seconds. Makes of other lengths, such as the six bytes of Pause,
// give none.
ControlKey control_for_make(const std::uint8_t* make, std::size_t count, bool ctrl, bool shift) {
    if (count == 0) return {};
    const bool extended = count == 2 && make[0] == EXTENDED;
    if (count != 1 && !extended) return {};
    const std::uint8_t code = make[count - 1];
    // Code 0x02 (key 1) gives tenth 1 and 0x0A (key 9) gives 9; 0x0B is key 0 and means the very
    // start.
    if (!extended && code >= DIGIT_1 && code <= DIGIT_0) return {Control::tenth, code == DIGIT_0 ? 0 : code - 1};
    if (ctrl && extended && code == 0x4B) return {Control::previous_scene, 0};
    if (ctrl && extended && code == 0x4D) return {Control::next_scene, 0};
    for (const KeyControl& k : KEY_CONTROLS) {
        if (k.extended != extended || k.code != code) continue;
        if (k.control == Control::help && code == 0x35 && !shift) return {};
        return {k.control, 0};
    }
    return {};
}

bool moves_show_time(Control c) {
    switch (c) {
    case Control::back_5:
    case Control::forward_5:
    case Control::back_10:
    case Control::forward_10:
    case Control::previous_scene:
    case Control::next_scene:
    case Control::start:
    case Control::finale:
    case Control::tenth: return true;
    default: return false;
    }
}

bool repeats(Control c) { return c == Control::frame_back || c == Control::frame_forward; }

// Cut down, not rounded: 83,456,000,000 ns is 834 tenths, shown as 1:23.4. Minutes run on past 59,
// as there is no hours field.
std::string clock_text(std::uint64_t ns) {
    const std::uint64_t tenths = ns / 100'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(tenths / 600),
                  static_cast<unsigned long long>(tenths / 10 % 60), static_cast<unsigned long long>(tenths % 10));
    return text;
}

std::string display_line(const ShowStatus& s) {
    std::string line = s.paused ? "PAUSED " : "";
    line += clock_text(s.show_ms * 1'000'000) + " / " + clock_text(s.duration_ms * 1'000'000) + "  " + s.scene;
    // Normal speed is left out; half speed without sound reads "  x0.5 (silent)".
    if (s.speed != 1) {
        char speed[48];
        std::snprintf(speed, sizeof speed, "  x%g%s", s.speed, s.sound_follows ? "" : " (silent)");
        line += speed;
    }
    if (s.muted) line += "  muted";
    return line;
}

const std::array<std::string, HELP_LINES>& help_lines() {
    static const std::array<std::string, HELP_LINES> lines = [] {
        constexpr std::size_t KEYS_WIDTH = 17;
        std::array<std::string, HELP_LINES> out;
        std::size_t n = 0;
        for (const KeyHelp& k : KEY_HELP) {
            // Rows without a shown text are not for this help. The count check keeps a longer
            // table from writing past the array; with a shorter one the last lines stay empty.
            if (!k.shown || n == HELP_LINES) continue;
            std::string line = k.keys;
            // At least one space follows the keys, even when they are wider than the column.
            line.resize(std::max(line.size() + 1, KEYS_WIDTH), ' ');
            out[n++] = line + k.shown;
        }
        return out;
    }();
    return lines;
}
