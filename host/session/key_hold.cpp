// Live keys' releases held until their press has been read from port 60h.
#include "host/session/key_hold.h"

#include <algorithm>

void KeyHold::press(std::size_t key, std::span<const std::uint8_t> make) {
    if (key >= KEYS) return;
    send(make);
    Key& k = keys_[key];
    if (k.release_waits) {
        // Down again before its release was due: the key stays down.
        k.release_waits = false;
        --waiting_;
    }
    k.read = machine_.port_reads(pc::KEYBOARD_DATA_PORT) + 1;
}

void KeyHold::release(std::size_t key, std::span<const std::uint8_t> release) {
    if (key >= KEYS) return;
    Key& k = keys_[key];
    if (press_read(k)) {
        send(release);
        return;
    }
    if (!k.release_waits) ++waiting_;
    k.release_waits = true;
    k.count = static_cast<std::uint8_t>(std::min(release.size(), RELEASE_BYTES));
    std::copy_n(release.begin(), k.count, k.bytes.begin());
}

void KeyHold::byte(std::uint8_t b) {
    constexpr std::uint8_t EXTENDED = 0xE0, PAUSE = 0xE1, BREAK = 0x80;
    if (raw_left_ > 0 || b == PAUSE) {
        raw_left_ = b == PAUSE ? 2 : static_cast<std::uint8_t>(raw_left_ - 1);
        send({&b, 1});
        return;
    }
    if (b == EXTENDED) {
        extended_ = true;
        return;
    }
    const std::array<std::uint8_t, 2> bytes{EXTENDED, b};
    const std::span<const std::uint8_t> codes = extended_ ? std::span<const std::uint8_t>(bytes)
                                                          : std::span<const std::uint8_t>(bytes).subspan(1);
    // Keys and extended keys apart: the make's seven bits, and bit 7 for E0h.
    const std::size_t key = (b & ~BREAK & 0xFFu) | (extended_ ? BREAK : 0u);
    extended_ = false;
    if (b & BREAK) {
        release(key, codes);
    } else {
        press(key, codes);
    }
}

void KeyHold::deliver() {
    if (waiting_ == 0) return;
    for (Key& k : keys_) {
        if (!k.release_waits || !press_read(k)) continue;
        k.release_waits = false;
        --waiting_;
        send({k.bytes.data(), k.count});
    }
}

// A read after the one that returns the press has begun: that one is over.
bool KeyHold::press_read(const Key& key) const { return machine_.port_reads(pc::KEYBOARD_DATA_PORT) > key.read; }

void KeyHold::send(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t c : bytes) machine_.keyboard.receive(c);
}
