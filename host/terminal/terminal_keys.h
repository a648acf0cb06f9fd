// Keys from a terminal in raw mode: the bytes it sends (characters, control
// codes, the escape sequences of xterm, VT220 and the Linux console) as keys
// of the PC keyboard, named by SDL scan code for the set-1 table. A terminal
// has no key releases and no Print Screen; F12 stands for Print Screen. A
// lone Escape is told from the start of a sequence by a short wait.
#pragma once
#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <cstdint>

// How long an Escape byte waits for the rest of a sequence.
constexpr std::uint64_t LONE_ESCAPE_NS = 50'000'000;

struct TerminalKey {
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    bool shift = false;
    bool ctrl = false;
    friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// The keys of one read; more than fit are dropped, as a full keyboard
// buffer drops them.
struct TerminalKeys {
    std::array<TerminalKey, 64> keys{};
    std::size_t count = 0;
    void add(TerminalKey key) {
        if (count < keys.size()) keys[count++] = key;
    }
    const TerminalKey* begin() const { return keys.data(); }
    const TerminalKey* end() const { return keys.data() + count; }
};

class TerminalKeyDecoder {
public:
    // One byte read at now_ns; whole keys go to out.
    void feed(std::uint8_t byte, std::uint64_t now_ns, TerminalKeys& out);
    // Ends what has waited too long: a lone Escape becomes the Escape key,
    // a cut sequence is dropped.
    void expire(std::uint64_t now_ns, TerminalKeys& out);
    // Whether a byte waits for what follows it.
    bool waiting() const { return state_ != State::ground; }

private:
    enum class State : std::uint8_t { ground, escape, csi, ss3, linux_function };
    void character(std::uint8_t byte, TerminalKeys& out);
    void end_csi(std::uint8_t final_byte, TerminalKeys& out);

    State state_ = State::ground;
    std::uint64_t escape_ns_ = 0;
    // The numeric parameters of a control sequence: "24~", "1;5A".
    std::array<std::uint32_t, 4> parameters_{};
    std::size_t parameter_count_ = 0;
};
