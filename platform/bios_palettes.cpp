// The default palettes a BIOS mode set loads into the DAC: mode 13h's
// 256-colour set and mode 03h's EGA 64-colour set.
#include "platform/services.h"

namespace pc {

namespace {

void set_entry(DacTable& dac, std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    dac[3 * i] = r;
    dac[3 * i + 1] = g;
    dac[3 * i + 2] = b;
}

// EGA colour i: bits 2/1/0 give red/green/blue at 2/3, bits 5/4/3 add 1/3.
std::uint8_t ega_component(std::size_t i, unsigned high_bit, unsigned low_bit) {
    return static_cast<std::uint8_t>(((i >> high_bit) & 1u) * 42u + ((i >> low_bit) & 1u) * 21u);
}

DacTable text_palette() {
    DacTable dac{};
    for (std::size_t i = 0; i < 64; ++i)
        set_entry(dac, i, ega_component(i, 2, 5), ega_component(i, 1, 4), ega_component(i, 0, 3));
    return dac;
}

DacTable graphics_palette() {
    DacTable dac{};
    // 0–15: the sixteen CGA colours (with brown for 6).
    static constexpr std::uint8_t CGA[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (std::size_t i = 0; i < 16; ++i) set_entry(dac, i, CGA[i][0], CGA[i][1], CGA[i][2]);
    // 16–31: a grey ramp.
    static constexpr std::uint8_t GREY[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (std::size_t i = 0; i < 16; ++i) set_entry(dac, 16 + i, GREY[i], GREY[i], GREY[i]);
    // 32–247: nine hue wheels of 24 (three brightnesses × three saturations),
    // each running blue, magenta, red, yellow, green, cyan through five levels.
    static constexpr std::uint8_t LEVELS[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Red over the wheel: rises on 0–4, high to 12, falls to 16, low to 24;
    // green is red 8 steps later, blue 8 steps earlier.
    const auto red = [](const std::uint8_t* level, std::size_t h) -> std::uint8_t {
        h %= 24;
        if (h <= 4) return level[h];
        if (h <= 12) return level[4];
        if (h <= 16) return level[16 - h];
        return level[0];
    };
    for (std::size_t w = 0; w < 9; ++w) {
        for (std::size_t h = 0; h < 24; ++h) {
            set_entry(dac, 32 + 24 * w + h, red(LEVELS[w], h), red(LEVELS[w], h + 16),
                      red(LEVELS[w], h + 8));
        }
    }
    return dac;  // 248–255 stay black
}

}  // namespace

DacTable bios_palette(std::uint8_t mode) {
    return mode == MODE_GRAPHICS_320X200 ? graphics_palette() : text_palette();
}

}  // namespace pc
