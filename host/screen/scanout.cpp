// Scan-out of both video modes into DAC indices.
#include "host/screen/scanout.h"

#include <algorithm>

#include "host/screen/font_cp437.h"

namespace {

constexpr std::uint8_t ATTRIBUTE_BLINK = 0x80;

void copy_palette(const pc::Machine& machine, IndexedImage& image) {
    // The DAC and the image's palette both hold three components per entry in the same order, so
    // one flat index serves both.
    const pc::DacTable& dac = machine.vga.dac();
    for (std::size_t i = 0; i < dac.size(); ++i) image.rgb[i] = widen_dac_component(dac[i]);
}

void scan_out_text(const pc::Machine& machine, std::uint64_t refresh, IndexedImage& image) {
    copy_palette(machine, image);
    const bool cursor_on = cursor_lit(refresh);
    const bool blink_on = blink_lit(refresh);
    // The BIOS keeps the cursor as two bytes, the column first and then the row.
    const int cursor_column = machine.memory.read8(pc::BDA_CURSOR_POSITION);
    const int cursor_row = machine.memory.read8(pc::BDA_CURSOR_POSITION + 1);
    const std::uint8_t* cells = machine.memory.at(pc::TEXT_MEMORY);
    image.width = pc::TEXT_COLUMNS * FONT_WIDTH;
    image.height = pc::TEXT_ROWS * FONT_HEIGHT;
    for (int row = 0; row < pc::TEXT_ROWS; ++row) {
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            // A cell is two bytes, the character and then its attribute: row 1, column 2 starts at
            // byte 2 × (80 + 2) = 164.
            const std::uint8_t* cell = cells + 2 * (row * pc::TEXT_COLUMNS + column);
            const auto [foreground, background] = text_cell_colours(cell[1], blink_on);
            const bool cursor_here = cursor_on && row == cursor_row && column == cursor_column;
            const auto& glyph = font_cp437[cell[0]];
            for (int line = 0; line < FONT_HEIGHT; ++line) {
                unsigned bits = glyph[static_cast<std::size_t>(line)];
                if (cursor_here && line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE) bits = 0xFF;
                std::uint8_t* out = image.pixels.data() + (row * FONT_HEIGHT + line) * image.width +
                                    column * FONT_WIDTH;
                // Bit 7 of a glyph line is its leftmost pixel; shifting left by x brings pixel x's
                // bit there for the test.
                for (int x = 0; x < FONT_WIDTH; ++x) out[x] = (bits << x) & 0x80 ? foreground : background;
            }
        }
    }
}

}  // namespace

// Bits 0 to 3 choose the foreground, bits 4 to 6 the background, and bit 7 blinks. So 0x9E is
// colour 14 on colour 1, and while the blink is off both members hold colour 1's DAC entry, which
// hides the character.
TextCellColours text_cell_colours(std::uint8_t attribute, bool blink_on) {
    const std::uint8_t background = pc::ATTRIBUTE_TO_DAC[(attribute >> 4) & 0x07];
    const std::uint8_t foreground =
        (attribute & ATTRIBUTE_BLINK) && !blink_on ? background : pc::ATTRIBUTE_TO_DAC[attribute & 0x0F];
    return {foreground, background};
}

// The phase counts cursor half-periods of 8 refreshes. The characters' 16 is a multiple of it, so
// this one number changes whenever either kind of blinking does. In graphics mode it stays 0, so
// that passing time alone doesn't make two stamps differ.
ScreenStamp screen_stamp(const pc::Machine& machine, std::uint64_t refresh) {
    const std::uint8_t mode = machine.vga.mode();
    return {machine.vga.video_writes(), machine.vga.dac_writes(), mode,
            mode != pc::MODE_GRAPHICS_320X200 ? refresh / CURSOR_BLINK_REFRESHES : 0,
            machine.memory.read16(pc::BDA_CURSOR_POSITION)};
}

// Refreshes 0 to 7 are lit, 8 to 15 dark, and so on.
bool cursor_lit(std::uint64_t refresh) { return (refresh / CURSOR_BLINK_REFRESHES) % 2 == 0; }
bool blink_lit(std::uint64_t refresh) { return (refresh / CHARACTER_BLINK_REFRESHES) % 2 == 0; }

// The image's pixel store must have room for width × height at the chosen zoom. Rows are packed
// with no gap between them.
void scan_out_graphics(const pc::Machine& machine, int zoom, IndexedImage& image) {
    copy_palette(machine, image);
    const std::uint8_t* video = machine.memory.at(pc::GRAPHICS_MEMORY);
    image.width = GRAPHICS_WIDTH * zoom;
    image.height = GRAPHICS_HEIGHT * zoom;
    std::uint8_t* out = image.pixels.data();
    if (zoom == 1) {
        std::copy(video, video + GRAPHICS_WIDTH * GRAPHICS_HEIGHT, out);
        return;
    }
    for (int y = 0; y < GRAPHICS_HEIGHT; ++y) {
        const std::uint8_t* row = video + y * GRAPHICS_WIDTH;
        std::uint8_t* first_line = out;
        for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
            for (int i = 0; i < zoom; ++i) *out++ = row[x];
        }
        // The loop above has left out at the start of the next output line. Each copy fills one
        // line and advances by one, so out ends where the next source row begins; at zoom 2 there
        // is one copy.
        for (int i = 1; i < zoom; ++i, out += image.width) std::copy(first_line, first_line + image.width, out);
    }
}

void scan_out(const pc::Machine& machine, std::uint64_t refresh, IndexedImage& image) {
    if (machine.vga.mode() == pc::MODE_GRAPHICS_320X200) {
        scan_out_graphics(machine, 1, image);
    } else {
        scan_out_text(machine, refresh, image);
    }
}

// Text is already 640 × 400, so just the graphics branch differs from scan_out.
void scan_out_640x400(const pc::Machine& machine, std::uint64_t refresh, IndexedImage& image) {
    if (machine.vga.mode() == pc::MODE_GRAPHICS_320X200) {
        scan_out_graphics(machine, 2, image);
    } else {
        scan_out_text(machine, refresh, image);
    }
}

// The palette is packed once into 256 words, which leaves one lookup per pixel. out must hold
// width × height words.
void expand_to_xrgb(const IndexedImage& image, std::uint32_t* out) {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = std::uint32_t{image.rgb[3 * i]} << 16 | std::uint32_t{image.rgb[3 * i + 1]} << 8 |
                     image.rgb[3 * i + 2];
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < count; ++i) out[i] = colours[image.pixels[i]];
}

// The estimate from periods_at is corrected upwards only, so it must not lie beyond the right
// refresh. A time equal to refresh_start(k + 1) already belongs to k + 1.
std::uint64_t refresh_at(std::uint64_t t_ns) {
    // The refresh k with refresh_start(k) <= t < refresh_start(k + 1).
    std::uint64_t k = pc::periods_at(t_ns, pc::REFRESH_HZ);
    while (pc::refresh_start(k + 1) <= t_ns) ++k;
    return k;
}
