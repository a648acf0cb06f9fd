// A live key's release held back until the machine has read the press. The
// main loop reads port 60h once a frame and sees only the last code there:
// a press and release that both arrive inside one frame (a quick tap, as
// remote desktops and key tools send) would leave it the release alone. So a
// release waits until a port 60h read after the one that returns the press;
// a key pressed again meanwhile stays down, its release waiting for the new
// press to be read. Scripted keys do not come this way: they keep the
// intro's own rule.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine.h"

class KeyHold {
public:
    // Keys are told apart by a number below KEYS (an SDL scan code, say).
    static constexpr std::size_t KEYS = 512;
    // The most bytes of one key's release (set 1 has up to two for a key
    // and four for Print Screen).
    static constexpr std::size_t RELEASE_BYTES = 6;

    explicit KeyHold(pc::Machine& machine) : machine_(machine) {}

    // The press goes to the keyboard at once; the read after the next one
    // has seen it, however it fell against the reads (pressed inside a port
    // 60h read, that read returns it already: one frame more is held then).
    void press(std::size_t key, std::span<const std::uint8_t> make);
    // The release goes now if its press has been read, else it waits.
    void release(std::size_t key, std::span<const std::uint8_t> release);
    // The same from a stream of set-1 bytes, as a page sends its keys: a key
    // is a byte with bit 7 for its release, after an E0h prefix for the
    // extended keys; Pause's E1h and the two bytes after it go at once.
    void byte(std::uint8_t b);
    // Sends the releases whose press has been read since; call it often
    // (each heartbeat and refresh).
    void deliver();
    // Releases still waiting.
    std::size_t waiting() const { return waiting_; }

private:
    struct Key {
        std::uint64_t read = 0;  // the port 60h read that has returned the press once it is over
        bool release_waits = false;
        std::array<std::uint8_t, RELEASE_BYTES> bytes{};
        std::uint8_t count = 0;
    };
    bool press_read(const Key& key) const;
    void send(std::span<const std::uint8_t> bytes);

    pc::Machine& machine_;
    std::array<Key, KEYS> keys_{};
    std::size_t waiting_ = 0;
    bool extended_ = false;     // an E0h prefix came
    std::uint8_t raw_left_ = 0;  // bytes of Pause still to pass
};
