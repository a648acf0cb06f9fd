// Keyboard controller data port 60h: it holds the last scan code received
// (PC set 1: make codes, break codes = make | 80h, E0 prefixes for the
// extended keys). Each code raises IRQ 1; the BIOS INT 09h handler reads it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ports.h"

namespace pc {

class KeyboardController {
public:
    // Queues a code from the keyboard; it reaches port 60h when IRQ 1 is next
    // delivered. Codes beyond the queue's room are dropped, as a full
    // keyboard buffer drops them.
    void receive(std::uint8_t code);
    bool has_pending() const { return count_ != 0; }
    // Moves the oldest queued code into the data port.
    void latch_next();
    std::uint8_t data() const { return data_; }

private:
    std::array<std::uint8_t, 64> queue_{};
    std::size_t head_ = 0, count_ = 0;
    std::uint8_t data_ = 0;
};

}  // namespace pc
