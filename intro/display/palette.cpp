/*
 * Copies the palette assets into Palette objects and sends them to the DAC, plain or shifted in
 * brightness. The uploads share one loop that passes each component through a function on its way
 * out, so the stored palettes never change. The flash and the fade repeat such uploads with a
 * changing offset, paced by the vertical retrace.
 */
#include "intro/display/palette.h"

#include <algorithm>
#include <iterator>

#include "intro/assets/assets.h"
#include "intro/display/present.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace {

Palette to_palette(const std::uint8_t (&data)[768]) {
    Palette p{};
    std::copy(std::begin(data), std::end(data), p.rgb.begin());
    return p;
}

template <typename Component>
void upload_all(const Palette& palette, int count, Component component) {
    pc::out8(pc::DAC_WRITE_INDEX_PORT, 0);
    for (int i = 0; i < count * 3; ++i) {
        pc::out8(pc::DAC_DATA_PORT, component(palette.rgb[static_cast<std::size_t>(i)]));
    }
}

}  // namespace

const Palette palette_title = to_palette(palette_title_data);
const Palette palette_cool = to_palette(palette_cool_data);
const Palette palette_warm = to_palette(palette_warm_data);

void upload_palette(const Palette& palette, int count) {
    upload_all(palette, count, [](std::uint8_t c) { return c; });
}

void upload_palette_brightened(const Palette& palette, int offset) {
    upload_all(palette, PALETTE_ENTRIES, [offset](std::uint8_t c) {
        // The DAC keeps six bits, so the sum is capped: 40 + 32 gives 63, where 72 would show as
        // 8.
        return static_cast<std::uint8_t>(std::min(c + offset, int{DAC_MAX}));
    });
}

void upload_palette_darkened(const Palette& palette, int offset) {
    upload_all(palette, PALETTE_ENTRIES, [offset](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::max(c - offset, 0));
    });
}

// Returns at once if a retrace is already running; waiting for the end first makes sure of a new
// one.
void wait_retrace_start() {
    while ((pc::in8(pc::INPUT_STATUS_PORT) & pc::STATUS_VERTICAL_RETRACE) == 0) {
    }
}

void wait_retrace_end() {
    while ((pc::in8(pc::INPUT_STATUS_PORT) & pc::STATUS_VERTICAL_RETRACE) != 0) {
    }
}

void white_flash_step() {
    const int s = display_state.flash_step;
    // The caller must stop after FLASH_STEPS calls, as step 5 would give an offset of -32.
    const int offset = s <= 2 ? 32 * s : 32 * (4 - s);  // 0, 32, 64, 32, 0
    wait_retrace_start();
    upload_palette_brightened(palette_cool, offset);
    wait_retrace_end();
    display_state.flash_step = static_cast<std::uint16_t>(s + 1);
}

void closing_fade() {
    for (int offset = 0; offset <= DAC_MAX; ++offset) {
        upload_palette_darkened(palette_cool, offset);
        // Leaving the current retrace first makes both starts below new ones, so each level lasts
        // two frames. At offset 63 every 6-bit component has reached 0.
        wait_retrace_end();
        wait_retrace_start();
        wait_retrace_end();
        wait_retrace_start();
    }
}
