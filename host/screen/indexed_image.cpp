/*
 * Widens palette components so that 0 stays 0 and 63 becomes 255.
 */
#include "host/screen/indexed_image.h"

std::uint8_t widen_dac_component(std::uint8_t c) {
    c &= 0x3F;
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}
