// VGA: DAC, CRTC register 9, the BIOS mode set and the BIOS default palettes
// of mode 13h (the 256-colour set) and mode 03h (the EGA 64-colour set).
#include "platform/vga.h"

#include "platform/memory.h"

namespace pc {

namespace {

constexpr std::uint32_t GRAPHICS_BYTES = 0x10000;
constexpr std::uint32_t TEXT_CELLS = 0x4000;  // B800:0000 to B800:7FFF
constexpr std::uint8_t BLANK = 0x20;
constexpr std::uint8_t DEFAULT_ATTRIBUTE = 0x07;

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

DacTable Vga::default_palette(std::uint8_t mode) {
    return (mode & 0x7F) == MODE_GRAPHICS_320X200 ? graphics_palette() : text_palette();
}

void Vga::set_mode(std::uint8_t mode, Memory& memory) {
    const bool keep_memory = (mode & 0x80) != 0;
    mode = static_cast<std::uint8_t>(mode & 0x7F);
    if (mode != MODE_TEXT_80X25 && mode != MODE_GRAPHICS_320X200) return;  // not on this card
    mode_ = mode;
    const bool graphics = mode == MODE_GRAPHICS_320X200;
    if (!keep_memory) {
        if (graphics) {
            std::memset(memory.at(GRAPHICS_MEMORY), 0, GRAPHICS_BYTES);
        } else {
            for (std::uint32_t i = 0; i < TEXT_CELLS; ++i) {
                memory.write8(TEXT_MEMORY + 2 * i, BLANK);
                memory.write8(TEXT_MEMORY + 2 * i + 1, DEFAULT_ATTRIBUTE);
            }
        }
        note_video_write();
    }
    dac_ = default_palette(mode);
    write_index_ = write_component_ = read_index_ = read_component_ = 0;
    max_scan_line_ = graphics ? 0x41 : 0x4F;
    memory.write8(BDA_VIDEO_MODE, mode);
    memory.write16(BDA_SCREEN_COLUMNS, graphics ? 40 : 80);
    memory.write16(BDA_CURSOR_POSITION, 0);
}

void Vga::write_dac_data(std::uint8_t v) {
    dac_[3u * write_index_ + write_component_] = static_cast<std::uint8_t>(v & 0x3F);
    ++dac_writes_;
    if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;  // wraps at 256
    }
}

std::uint8_t Vga::read_dac_data() {
    const std::uint8_t v = dac_[3u * read_index_ + read_component_];
    if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
    }
    return v;
}

void Vga::write_crtc_data(std::uint8_t v) {
    if (crtc_index_ == CRTC_MAX_SCAN_LINE) max_scan_line_ = v;
}

std::uint8_t Vga::read_crtc_data() const {
    return crtc_index_ == CRTC_MAX_SCAN_LINE ? max_scan_line_ : 0x00;
}

}  // namespace pc
