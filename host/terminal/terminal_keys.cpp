// The terminal's bytes as PC keys.
#include "host/terminal/terminal_keys.h"

#include <string_view>

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t DEL = 0x7F;

// Punctuation on the US keyboard: the unshifted character and its shifted
// twin share a key.
struct Punctuation {
    char plain, shifted;
    SDL_Scancode key;
};
constexpr std::array<Punctuation, 11> PUNCTUATION = {{
    {'-', '_', SDL_SCANCODE_MINUS},        {'=', '+', SDL_SCANCODE_EQUALS},
    {'[', '{', SDL_SCANCODE_LEFTBRACKET},  {']', '}', SDL_SCANCODE_RIGHTBRACKET},
    {';', ':', SDL_SCANCODE_SEMICOLON},    {'\'', '"', SDL_SCANCODE_APOSTROPHE},
    {'`', '~', SDL_SCANCODE_GRAVE},        {'\\', '|', SDL_SCANCODE_BACKSLASH},
    {',', '<', SDL_SCANCODE_COMMA},        {'.', '>', SDL_SCANCODE_PERIOD},
    {'/', '?', SDL_SCANCODE_SLASH},
}};
// Shift and a digit, 1 to 0.
constexpr std::string_view SHIFTED_DIGITS = "!@#$%^&*()";

// SDL numbers the digit keys 1 to 9 and then 0, so 0 needs its own case; digit 7 gives
// SDL_SCANCODE_1 + 6.
SDL_Scancode digit_key(int digit) {
    return digit == 0 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + digit - 1);
}

// F1 … F11 by their VT220 numbers (CSI n ~); F12 is the Print Screen key.
SDL_Scancode vt220_key(std::uint32_t n) {
    switch (n) {
    case 1: case 7: return SDL_SCANCODE_HOME;
    case 2: return SDL_SCANCODE_INSERT;
    case 3: return SDL_SCANCODE_DELETE;
    case 4: case 8: return SDL_SCANCODE_END;
    case 5: return SDL_SCANCODE_PAGEUP;
    case 6: return SDL_SCANCODE_PAGEDOWN;
    // The numbering has gaps at 16 and 22, so each run of function keys has its own base: 15 gives
    // F1 + 4 = F5, 17 gives F6 and 21 gives F10.
    case 11: case 12: case 13: case 14: case 15: return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21: return static_cast<SDL_Scancode>(SDL_SCANCODE_F6 + (n - 17));
    case 23: return SDL_SCANCODE_F11;
    case 24: return SDL_SCANCODE_PRINTSCREEN;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

// The final letter of CSI A … or SS3 A …: cursor keys, Home, End, F1–F4.
SDL_Scancode letter_key(std::uint8_t final_byte) {
    switch (final_byte) {
    case 'A': return SDL_SCANCODE_UP;
    case 'B': return SDL_SCANCODE_DOWN;
    case 'C': return SDL_SCANCODE_RIGHT;
    case 'D': return SDL_SCANCODE_LEFT;
    case 'H': return SDL_SCANCODE_HOME;
    case 'F': return SDL_SCANCODE_END;
    case 'M': return SDL_SCANCODE_KP_ENTER;
    case 'P': return SDL_SCANCODE_F1;
    case 'Q': return SDL_SCANCODE_F2;
    case 'R': return SDL_SCANCODE_F3;
    case 'S': return SDL_SCANCODE_F4;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

// Sequences with no PC key come here as UNKNOWN and end here, so they are swallowed whole instead
// of leaking through as typed characters.
void add_key(SDL_Scancode key, bool shift, bool ctrl, TerminalKeys& out) {
    if (key != SDL_SCANCODE_UNKNOWN) out.add({key, shift, ctrl});
}

}  // namespace

// One step of a state machine whose state outlives the call, so a sequence split over two reads
// still decodes. A byte completes at most one sequence, but may add two keys: Escape and the
// character after it.
void TerminalKeyDecoder::feed(std::uint8_t byte, std::uint64_t now_ns, TerminalKeys& out) {
    switch (state_) {
    case State::ground:
        if (byte == ESC) {
            state_ = State::escape;
            // Only the Escape byte sets the time; later bytes of the sequence do not renew it, so
            // expire() measures the whole sequence from its start.
            escape_ns_ = now_ns;
        } else {
            character(byte, out);
        }
        return;
    case State::escape:
        if (byte == '[') {
            state_ = State::csi;
            // end_csi() reads the first two parameters even when none were sent, so values left
            // from the last sequence must go.
            parameters_ = {};
            parameter_count_ = 0;
            return;
        }
        if (byte == 'O') {
            state_ = State::ss3;
            return;
        }
        // Escape itself, then whatever came after it (Alt and a key).
        out.add({SDL_SCANCODE_ESCAPE});
        // Back to ground before the byte is fed again: it is then read afresh, and a second Escape
        // starts a wait of its own.
        state_ = State::ground;
        feed(byte, now_ns, out);
        return;
    case State::ss3:
        state_ = State::ground;
        add_key(letter_key(byte), false, false, out);
        return;
    case State::linux_function:
        // The Linux console's F1–F5: ESC [ [ A … E.
        state_ = State::ground;
        if (byte >= 'A' && byte <= 'E') add_key(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (byte - 'A')), false, false, out);
        return;
    case State::csi:
        if (byte >= '0' && byte <= '9') {
            // A count of 0 means nothing has come since the bracket, which the test for the Linux
            // console's second '[' relies on.
            if (parameter_count_ == 0) parameter_count_ = 1;
            std::uint32_t& p = parameters_[parameter_count_ - 1];
            // The bound keeps a long run of digits from overflowing: the largest value is 9,999 *
            // 10 + 9 = 99,999.
            if (p < 10'000) p = p * 10 + (byte - '0');
        } else if (byte == ';') {
            // A leading ';' stands for an empty first parameter: ";5A" leaves 0 in the first and 5
            // in the second.
            if (parameter_count_ == 0) parameter_count_ = 1;
            if (parameter_count_ < parameters_.size()) ++parameter_count_;
        } else if (byte == '[' && parameter_count_ == 0) {
            // Must be tested before the final bytes, since '[' (0x5B) lies in their range too.
            state_ = State::linux_function;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            state_ = State::ground;
            end_csi(byte, out);
        } else if (byte < 0x20 || byte > 0x7E) {
            state_ = State::ground;  // not a sequence after all
        }
        return;
    }
}

void TerminalKeyDecoder::expire(std::uint64_t now_ns, TerminalKeys& out) {
    // The subtraction is unsigned, so now_ns must come from the same clock as feed()'s and not lie
    // before it.
    if (state_ == State::ground || now_ns - escape_ns_ < LONE_ESCAPE_NS) return;
    if (state_ == State::escape) out.add({SDL_SCANCODE_ESCAPE});
    state_ = State::ground;
}

void TerminalKeyDecoder::character(std::uint8_t byte, TerminalKeys& out) {
    if (byte >= 'a' && byte <= 'z') return out.add({static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 'a'))});
    // The terminal sends characters, not keys, so a capital implies Shift.
    if (byte >= 'A' && byte <= 'Z') return out.add({static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 'A')), true});
    if (byte >= '0' && byte <= '9') return out.add({digit_key(byte - '0')});
    switch (byte) {
    case '\r': case '\n': return out.add({SDL_SCANCODE_RETURN});
    case ' ': return out.add({SDL_SCANCODE_SPACE});
    case '\t': return out.add({SDL_SCANCODE_TAB});
    case DEL: case '\b': return out.add({SDL_SCANCODE_BACKSPACE});
    default: break;
    }
    if (byte >= 1 && byte <= 26) return out.add({static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 1)), false, true});
    if (const std::size_t at = SHIFTED_DIGITS.find(static_cast<char>(byte)); at != std::string_view::npos) {
        // '!' at index 0 gives 1, and ')' at index 9 gives 10 % 10 = 0.
        return out.add({digit_key(static_cast<int>((at + 1) % 10)), true});
    }
    // A byte that matches nothing here, such as one of a UTF-8 sequence, adds no key.
    for (const Punctuation& p : PUNCTUATION) {
        if (byte == static_cast<std::uint8_t>(p.plain)) return out.add({p.key});
        if (byte == static_cast<std::uint8_t>(p.shifted)) return out.add({p.key, true});
    }
}

void TerminalKeyDecoder::end_csi(std::uint8_t final_byte, TerminalKeys& out) {
    // xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
    const std::uint32_t modifiers = parameter_count_ >= 2 && parameters_[1] > 0 ? parameters_[1] - 1 : 0;
    // "1;5A" has 5 - 1 = 4, so Ctrl+Up; a 6 would give 5, Shift and Ctrl. The Alt bit is ignored.
    const bool shift = (modifiers & 1) != 0, ctrl = (modifiers & 4) != 0;
    if (final_byte == '~') return add_key(vt220_key(parameters_[0]), shift, ctrl, out);
    if (final_byte == 'Z') return add_key(SDL_SCANCODE_TAB, true, false, out);  // Shift+Tab
    add_key(letter_key(final_byte), shift, ctrl, out);
}
