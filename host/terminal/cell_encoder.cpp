// The cells of both video modes and their escape sequences.
#include "host/terminal/cell_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/screen/scanout.h"
#include "host/screen/indexed_image.h"
#include "platform/cp437.h"

namespace {

// Averages are kept exact by dividing once, by the whole source area.
constexpr std::uint32_t SOURCE_AREA = GRAPHICS_WIDTH * GRAPHICS_HEIGHT;
// The most a cell can take: a cursor move, a full pen and a character.
constexpr std::size_t MOST_BYTES_PER_CELL = 64;

void append_number(std::uint32_t n, std::string& out) {
    std::array<char, 10> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

// ";38;2;r;g;b" or ";38;5;n" after the parameters already written.
void append_colour(std::uint32_t colour, bool background, ColourForm form, std::string& out) {
    out += background ? ";48" : ";38";
    if (form == ColourForm::palette_256) {
        out += ";5;";
        append_number(colour, out);
        return;
    }
    for (int shift : {16, 8, 0}) {
        out += shift == 16 ? ";2;" : ";";
        append_number((colour >> shift) & 0xFF, out);
    }
}

std::uint32_t dac_rgb(const pc::DacTable& dac, std::uint8_t index) {
    const std::size_t i = 3u * index;
    return std::uint32_t{widen_dac_component(dac[i])} << 16 | std::uint32_t{widen_dac_component(dac[i + 1])} << 8 |
           widen_dac_component(dac[i + 2]);
}

std::uint32_t squared_distance(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += static_cast<std::uint32_t>(d * d);
    }
    return sum;
}

}  // namespace

CellRect fit_graphics(int columns, int rows) {
    // A cell holds one pixel across and two down, so the picture is
    // 8 columns for every 3 rows.
    const int down = std::max(1, std::min(rows, (3 * columns + 4) / 8));
    const int across = std::max(1, std::min(columns, (8 * down + 1) / 3));
    return {(columns - across) / 2, (rows - down) / 2, across, down};
}

CellRect fit_text(int columns, int rows) {
    const int across = std::min(columns, int{pc::TEXT_COLUMNS});
    const int down = std::min(rows, int{pc::TEXT_ROWS});
    return {(columns - across) / 2, (rows - down) / 2, across, down};
}

std::uint8_t xterm_colour(std::uint32_t rgb) {
    // The 6 × 6 × 6 cube of levels 0, 95, 135 … 255, and the 24 greys 8 … 238.
    const auto level_index = [](std::uint32_t v) -> std::uint32_t { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const auto level = [](std::uint32_t i) -> std::uint32_t { return i == 0 ? 0 : 55 + 40 * i; };
    const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    const std::uint32_t ri = level_index(r), gi = level_index(g), bi = level_index(b);
    const std::uint32_t cube = level(ri) << 16 | level(gi) << 8 | level(bi);
    const std::uint32_t mean = (r + g + b) / 3;
    const std::uint32_t grey_index = mean < 8 ? 0 : std::min<std::uint32_t>(23, (mean - 3) / 10);
    const std::uint32_t v = 8 + 10 * grey_index;
    const std::uint32_t grey = v << 16 | v << 8 | v;
    if (squared_distance(rgb, grey) < squared_distance(rgb, cube)) return static_cast<std::uint8_t>(232 + grey_index);
    return static_cast<std::uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

void CellEncoder::Taps::build(int source, int target) {
    // Source pixel i spans [i × target, (i + 1) × target), target pixel k
    // spans [k × source, (k + 1) × source): the overlaps are the weights.
    first.assign(static_cast<std::size_t>(target), 0);
    count.assign(static_cast<std::size_t>(target), 0);
    start.assign(static_cast<std::size_t>(target), 0);
    weight.clear();
    for (int k = 0; k < target; ++k) {
        const int lo = k * source, hi = (k + 1) * source;
        const int first_tap = lo / target, last_tap = (hi - 1) / target;
        const auto at = static_cast<std::size_t>(k);
        first[at] = first_tap;
        count[at] = last_tap - first_tap + 1;
        start[at] = weight.size();
        for (int i = first_tap; i <= last_tap; ++i) {
            weight.push_back(static_cast<std::uint32_t>(std::min(hi, (i + 1) * target) - std::max(lo, i * target)));
        }
    }
}

void CellEncoder::set_size(int columns, int rows) {
    columns_ = std::max(1, columns);
    rows_ = std::max(1, rows);
    graphics_ = fit_graphics(columns_, rows_);
    text_ = fit_text(columns_, rows_);
    across_.build(GRAPHICS_WIDTH, graphics_.columns);
    down_.build(GRAPHICS_HEIGHT, 2 * graphics_.rows);
    row_sums_.assign(static_cast<std::size_t>(GRAPHICS_HEIGHT * graphics_.columns * 3), 0);
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    next_.assign(cells, TerminalCell{});
    shown_.assign(cells, TerminalCell{});
    whole_ = true;
    pen_known_ = false;
    cursor_column_ = cursor_row_ = -1;
}

std::size_t CellEncoder::most_bytes() const {
    return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * MOST_BYTES_PER_CELL;
}

std::uint32_t CellEncoder::colour(std::uint32_t rgb) const {
    return form_ == ColourForm::palette_256 ? xterm_colour(rgb) : rgb;
}

void CellEncoder::encode(const pc::Machine& machine, std::uint64_t refresh, std::string& out) {
    if (next_.empty()) return;
    const std::uint32_t black = colour(dac_rgb(pc::DacTable{}, 0));
    std::fill(next_.begin(), next_.end(), TerminalCell{black, black, ' ', false});
    if (machine.vga.mode() == pc::MODE_GRAPHICS_320X200) {
        build_graphics(machine);
    } else {
        build_text(machine, refresh);
    }
    build_overlay();
    emit(out);
}

void CellEncoder::build_overlay() {
    const std::uint32_t ink = colour(0xFFFFFF), shade = colour(0x202020);
    const int first = rows_ - static_cast<int>(overlay_.size());
    for (int i = 0; i < static_cast<int>(overlay_.size()); ++i) {
        const int row = first + i;
        if (row < 0) continue;
        const std::string& line = overlay_[static_cast<std::size_t>(i)];
        for (int c = 0; c < columns_; ++c) {
            const char ch = c < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(c)] : ' ';
            next_[static_cast<std::size_t>(row * columns_ + c)] = TerminalCell{ink, shade, static_cast<std::uint8_t>(ch), false};
        }
    }
}

void CellEncoder::build_graphics(const pc::Machine& machine) {
    std::array<std::uint32_t, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = dac_rgb(machine.vga.dac(), static_cast<std::uint8_t>(i));
    const std::uint8_t* video = machine.memory.at(pc::GRAPHICS_MEMORY);
    const int across = graphics_.columns;
    // Across first: each source row summed into the picture's columns.
    for (int y = 0; y < GRAPHICS_HEIGHT; ++y) {
        const std::uint8_t* line = video + y * GRAPHICS_WIDTH;
        std::uint32_t* sums = row_sums_.data() + static_cast<std::size_t>(y * across * 3);
        for (int x = 0; x < across; ++x) {
            const auto k = static_cast<std::size_t>(x);
            const std::uint32_t* w = across_.weight.data() + across_.start[k];
            std::uint32_t r = 0, g = 0, b = 0;
            for (int t = 0; t < across_.count[k]; ++t) {
                const std::uint32_t rgb = palette[line[across_.first[k] + t]];
                r += w[t] * (rgb >> 16 & 0xFF);
                g += w[t] * (rgb >> 8 & 0xFF);
                b += w[t] * (rgb & 0xFF);
            }
            sums[3 * x] = r;
            sums[3 * x + 1] = g;
            sums[3 * x + 2] = b;
        }
    }
    // Then down, into the upper and lower half of each cell.
    for (int py = 0; py < 2 * graphics_.rows; ++py) {
        const auto k = static_cast<std::size_t>(py);
        const std::uint32_t* w = down_.weight.data() + down_.start[k];
        TerminalCell* row = next_.data() + static_cast<std::size_t>((graphics_.row + py / 2) * columns_ + graphics_.column);
        for (int x = 0; x < across; ++x) {
            std::array<std::uint32_t, 3> sum{};
            for (int t = 0; t < down_.count[k]; ++t) {
                const std::uint32_t* s = row_sums_.data() + static_cast<std::size_t>(((down_.first[k] + t) * across + x) * 3);
                for (std::size_t c = 0; c < 3; ++c) sum[c] += w[t] * s[c];
            }
            std::uint32_t rgb = 0;
            for (std::uint32_t c : sum) rgb = rgb << 8 | (c + SOURCE_AREA / 2) / SOURCE_AREA;
            TerminalCell& cell = row[x];
            cell.glyph = GLYPH_UPPER_HALF;
            (py % 2 == 0 ? cell.foreground : cell.background) = colour(rgb);
        }
    }
}

void CellEncoder::build_text(const pc::Machine& machine, std::uint64_t refresh) {
    const pc::DacTable& dac = machine.vga.dac();
    const bool blink_on = blink_lit(refresh);
    const bool cursor_on = cursor_lit(refresh);
    const int cursor_column = machine.memory.read8(pc::BDA_CURSOR_POSITION);
    const int cursor_row = machine.memory.read8(pc::BDA_CURSOR_POSITION + 1);
    const std::uint8_t* cells = machine.memory.at(pc::TEXT_MEMORY);
    for (int row = 0; row < text_.rows; ++row) {
        for (int column = 0; column < text_.columns; ++column) {
            const std::uint8_t* cell = cells + 2 * (row * pc::TEXT_COLUMNS + column);
            const TextCellColours colours = text_cell_colours(cell[1], blink_on);
            TerminalCell& out = next_[static_cast<std::size_t>((text_.row + row) * columns_ + text_.column + column)];
            out.glyph = cell[0];
            out.foreground = colour(dac_rgb(dac, colours.foreground));
            out.background = colour(dac_rgb(dac, colours.background));
            out.underline = cursor_on && row == cursor_row && column == cursor_column;
        }
    }
}

void CellEncoder::emit(std::string& out) {
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const auto i = static_cast<std::size_t>(row * columns_ + column);
            if (!whole_ && next_[i] == shown_[i]) continue;
            move_to(column, row, out);
            set_pen(next_[i], out);
            out += pc::cp437_to_utf8(next_[i].glyph);
            // A character in the last column leaves the cursor waiting to
            // wrap, which terminals keep differently: move it afresh.
            if (column + 1 < columns_) {
                ++cursor_column_;
            } else {
                cursor_column_ = cursor_row_ = -1;
            }
        }
    }
    shown_.swap(next_);
    whole_ = false;
}

void CellEncoder::move_to(int column, int row, std::string& out) {
    if (row == cursor_row_ && column == cursor_column_) return;
    if (row == cursor_row_ && column > cursor_column_) {
        out += "\x1b[";
        if (column - cursor_column_ > 1) append_number(static_cast<std::uint32_t>(column - cursor_column_), out);
        out += 'C';
    } else {
        out += "\x1b[";
        append_number(static_cast<std::uint32_t>(row + 1), out);
        out += ';';
        append_number(static_cast<std::uint32_t>(column + 1), out);
        out += 'H';
    }
    cursor_column_ = column;
    cursor_row_ = row;
}

void CellEncoder::set_pen(const TerminalCell& cell, std::string& out) {
    const std::size_t before = out.size();
    out += "\x1b[";
    const std::size_t parameters = out.size();
    if (!pen_known_) {
        out += cell.underline ? "0;4" : "0";
    } else if (cell.underline != pen_.underline) {
        out += cell.underline ? ";4" : ";24";
    }
    if (!pen_known_ || cell.foreground != pen_.foreground) append_colour(cell.foreground, false, form_, out);
    if (!pen_known_ || cell.background != pen_.background) append_colour(cell.background, true, form_, out);
    if (out.size() == parameters) {
        out.resize(before);  // the pen is already right
        return;
    }
    if (out[parameters] == ';') out.erase(parameters, 1);
    out += 'm';
    pen_ = cell;
    pen_known_ = true;
}
