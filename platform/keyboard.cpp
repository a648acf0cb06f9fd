// Keyboard controller: the queue of codes not yet delivered and the data port.
#include "platform/keyboard.h"

namespace pc {

void KeyboardController::receive(std::uint8_t code) {
    if (count_ == queue_.size()) return;
    queue_[(head_ + count_) % queue_.size()] = code;
    ++count_;
}

void KeyboardController::latch_next() {
    if (count_ == 0) return;
    data_ = queue_[head_];
    head_ = (head_ + 1) % queue_.size();
    --count_;
}

}  // namespace pc
