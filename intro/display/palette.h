// Palettes and the effects that modulate them: plain, brightened and darkened
// uploads through the DAC ports, the waits on the vertical retrace, the white
// flash of five frames and the closing fade to black.
#pragma once
#include <array>
#include <cstdint>

constexpr int PALETTE_ENTRIES = 256;
constexpr std::uint8_t DAC_MAX = 63;

struct Palette {
    std::array<std::uint8_t, PALETTE_ENTRIES * 3> rgb;  // red, green, blue; 6-bit
};
static_assert(sizeof(Palette) == 768);

extern const Palette palette_title;
extern const Palette palette_cool;
extern const Palette palette_warm;

void upload_palette(const Palette& palette, int count);
void upload_palette_brightened(const Palette& palette, int offset);
void upload_palette_darkened(const Palette& palette, int offset);
void wait_retrace_start();
void wait_retrace_end();

constexpr std::uint16_t FLASH_STEPS = 5;
// One frame of the white flash over palette_cool; counts display_state.flash_step.
void white_flash_step();
// The closing fade of palette_cool to black: 64 uploads, two retraces each.
void closing_fade();
