// The cells of both video modes and their escape sequences.
#include "host/terminal/cell_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <cmath>

#include "host/screen/scanout.h"
#include "host/screen/indexed_image.h"
#include "platform/cp437.h"

namespace {

// Averages are kept exact by dividing once, by the whole source area.
constexpr std::uint32_t SOURCE_AREA = GRAPHICS_WIDTH * GRAPHICS_HEIGHT;
// The most a cell can take: a cursor move, a full pen and a character.
constexpr std::size_t MOST_BYTES_PER_CELL = 64;

// Ten digits hold the largest 32-bit value, 4294967295, so the conversion can't run out of room.
void append_number(std::uint32_t n, std::string& out) {
    std::array<char, 10> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

// ";38;2;r;g;b" or ";38;5;n" after the parameters already written.
void append_colour(std::uint32_t colour, bool background, ColourForm form, std::string& out) {
    // The leading semicolon is written even for the first parameter; set_pen removes it there.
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

}  // namespace

// The height comes first, limited by the rows and by the width, and the width then follows from
// it, both rounded to nearest. For 80 × 24, down is min(24, 30) = 24 and across is min(80, 64) =
// 64, leaving 8 black columns on each side. Neither falls below 1.
CellRect fit_graphics(int columns, int rows) {
    // A cell holds one pixel across and two down, so the picture is
    // 8 columns for every 3 rows.
    const int down = std::max(1, std::min(rows, (3 * columns + 4) / 8));
    const int across = std::max(1, std::min(columns, (8 * down + 1) / 3));
    return {(columns - across) / 2, (rows - down) / 2, across, down};
}

// A terminal of 100 × 30 puts the text at column 10, row 2. A smaller one has no margin in the
// direction that is cut.
CellRect fit_text(int columns, int rows) {
    const int across = std::min(columns, int{pc::TEXT_COLUMNS});
    const int down = std::min(rows, int{pc::TEXT_ROWS});
    return {(columns - across) / 2, (rows - down) / 2, across, down};
}

std::uint32_t xterm_rgb(std::uint8_t n) {
    if (n >= XTERM_GREYS) {
        const std::uint32_t v = 8 + 10 * (n - XTERM_GREYS);
        return v << 16 | v << 8 | v;
    }
    const std::uint32_t i = n < XTERM_CUBE ? 0 : n - XTERM_CUBE;
    const auto level = [](std::uint32_t k) -> std::uint32_t { return k == 0 ? 0 : 55 + 40 * k; };
    return level(i / 36) << 16 | level(i / 6 % 6) << 8 | level(i % 6);
}

namespace {

float srgb_to_linear(std::uint32_t level) {
    // sRGB's transfer undone once per level.
    static const std::array<float, 256> linear = [] {
        std::array<float, 256> table{};
        for (std::size_t v = 0; v < table.size(); ++v) {
            const float c = static_cast<float>(v) / 255.0f;
            table[v] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return table;
    }();
    return linear[level & 0xFF];
}

// OKLab's two matrices about a cube root, from linear light.
OkLab oklab_of_linear(float r, float g, float b) {
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

}  // namespace

OkLab oklab(std::uint32_t rgb) {
    return oklab_of_linear(srgb_to_linear(rgb >> 16), srgb_to_linear(rgb >> 8), srgb_to_linear(rgb));
}

float oklab_distance(const OkLab& a, const OkLab& b) {
    const float dl = a.l - b.l, da = a.a - b.a, db = a.b - b.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

namespace {

constexpr std::size_t XTERM_CHOICES = 256 - XTERM_CUBE;

// The cube and the greys in OKLab and in linear light.
struct XtermChoices {
    std::array<OkLab, XTERM_CHOICES> lab{};
    std::array<std::array<float, 3>, XTERM_CHOICES> linear{};
};

const XtermChoices& xterm_choices() {
    static const XtermChoices choices = [] {
        XtermChoices c;
        for (std::size_t i = 0; i < XTERM_CHOICES; ++i) {
            const std::uint32_t rgb = xterm_rgb(static_cast<std::uint8_t>(XTERM_CUBE + i));
            c.lab[i] = oklab(rgb);
            c.linear[i] = {srgb_to_linear(rgb >> 16), srgb_to_linear(rgb >> 8), srgb_to_linear(rgb)};
        }
        return c;
    }();
    return choices;
}

// How many of the nearest colours a pattern is made from, and what a
// pattern's spread costs against how near its mix comes: a pattern of far
// apart colours is seen as a pattern, not as their mix.
constexpr std::size_t PATTERN_CHOICES = 6;
constexpr float SPREAD_COST = 0.05f;

// The colours' distances from rgb in OKLab, and their numbers less 16 by
// distance as far as the nearest `count`.
void nearest_choices(std::uint32_t rgb, std::size_t count, std::array<std::size_t, XTERM_CHOICES>& order) {
    const XtermChoices& choices = xterm_choices();
    const OkLab want = oklab(rgb);
    std::array<float, XTERM_CHOICES> distance{};
    for (std::size_t i = 0; i < XTERM_CHOICES; ++i) {
        distance[i] = oklab_distance(want, choices.lab[i]);
        order[i] = i;
    }
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [&](std::size_t x, std::size_t y) { return distance[x] < distance[y]; });
}

}  // namespace

std::uint8_t xterm_colour(std::uint32_t rgb) {
    // The 6 × 6 × 6 cube and the 24 greys, seen as an eye sees them: the
    // nearest in OKLab. The sixteen system colours are left out, as each
    // terminal has its own.
    std::array<std::size_t, XTERM_CHOICES> order{};
    nearest_choices(rgb, 1, order);
    return static_cast<std::uint8_t>(XTERM_CUBE + order[0]);
}

namespace {

// The nearest colour and the pattern at once, from one search.
std::pair<std::uint8_t, XtermPattern> xterm_match(std::uint32_t rgb) {
    // Of the few nearest colours, the four (repeats allowed) whose mix in
    // linear light looks nearest to the colour, their spread counted
    // against them; then darkest first.
    const XtermChoices& choices = xterm_choices();
    const OkLab want = oklab(rgb);
    std::array<std::size_t, XTERM_CHOICES> order{};
    nearest_choices(rgb, PATTERN_CHOICES, order);
    std::array<std::array<float, PATTERN_CHOICES>, PATTERN_CHOICES> apart{};
    for (std::size_t i = 0; i < PATTERN_CHOICES; ++i) {
        for (std::size_t j = 0; j < PATTERN_CHOICES; ++j) apart[i][j] = oklab_distance(choices.lab[order[i]], choices.lab[order[j]]);
    }
    std::array<std::size_t, 4> best{}, pick{};
    float best_score = 0;
    bool first = true;
    const auto consider = [&] {
        std::array<float, 3> mix{};
        float spread = 0;
        for (std::size_t i : pick) {
            for (std::size_t c = 0; c < 3; ++c) mix[c] += choices.linear[order[i]][c] / 4;
            for (std::size_t j : pick) spread = std::max(spread, apart[i][j]);
        }
        const float score = oklab_distance(oklab_of_linear(mix[0], mix[1], mix[2]), want) + SPREAD_COST * spread;
        if (first || score < best_score) best = pick, best_score = score, first = false;
    };
    for (pick[0] = 0; pick[0] < PATTERN_CHOICES; ++pick[0]) {
        for (pick[1] = pick[0]; pick[1] < PATTERN_CHOICES; ++pick[1]) {
            for (pick[2] = pick[1]; pick[2] < PATTERN_CHOICES; ++pick[2]) {
                for (pick[3] = pick[2]; pick[3] < PATTERN_CHOICES; ++pick[3]) consider();
            }
        }
    }
    XtermPattern pattern{};
    for (std::size_t k = 0; k < 4; ++k) pattern[k] = static_cast<std::uint8_t>(XTERM_CUBE + order[best[k]]);
    std::sort(pattern.begin(), pattern.end(), [&](std::uint8_t x, std::uint8_t y) {
        return choices.lab[x - XTERM_CUBE].l < choices.lab[y - XTERM_CUBE].l;
    });
    return {static_cast<std::uint8_t>(XTERM_CUBE + order[0]), pattern};
}

}  // namespace

XtermPattern xterm_pattern(std::uint32_t rgb) { return xterm_match(rgb).second; }

CellEncoder::CellEncoder(ColourForm form) : form_(form) {
    if (form_ == ColourForm::palette_256) matched_.resize(std::size_t{1} << MATCHED_BITS);
}

// Scaling both lines to source × target units keeps every weight an integer. From 200 pixels to
// 300, target 0 takes source 0 with weight 200, and target 1 takes sources 0 and 1 with 100 each:
// the sum is 200 both times.
void CellEncoder::Taps::build(int source, int target) {
    // Source pixel i spans [i × target, (i + 1) × target), target pixel k
    // spans [k × source, (k + 1) × source): the overlaps are the weights.
    first.assign(static_cast<std::size_t>(target), 0);
    count.assign(static_cast<std::size_t>(target), 0);
    start.assign(static_cast<std::size_t>(target), 0);
    weight.clear();
    for (int k = 0; k < target; ++k) {
        const int lo = k * source, hi = (k + 1) * source;
        // hi is exclusive, so hi - 1 keeps out a source pixel that merely touches the end and
        // would weigh nothing.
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

// Must run before encode can draw. The order matters: the rectangles need the clamped size, and
// the taps and row sums need the rectangles.
void CellEncoder::set_size(int columns, int rows) {
    columns_ = std::max(1, columns);
    rows_ = std::max(1, rows);
    graphics_ = fit_graphics(columns_, rows_);
    text_ = fit_text(columns_, rows_);
    across_.build(GRAPHICS_WIDTH, graphics_.columns);
    // Each cell shows two pixels one above the other, hence twice the rows.
    down_.build(GRAPHICS_HEIGHT, 2 * graphics_.rows);
    row_sums_.assign(static_cast<std::size_t>(GRAPHICS_HEIGHT * graphics_.columns * 3), 0);
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    next_.assign(cells, TerminalCell{});
    shown_.assign(cells, TerminalCell{});
    whole_ = true;
    pen_known_ = false;
    // No cell has row -1, so the first move is an absolute one.
    cursor_column_ = cursor_row_ = -1;
}

// A full pen takes at most 40 bytes and a character 3 in UTF-8, which leaves 21 of the 64 for the
// cursor move.
std::size_t CellEncoder::most_bytes() const {
    return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * MOST_BYTES_PER_CELL;
}

const CellEncoder::Matched& CellEncoder::match(std::uint32_t rgb) {
    // The search is dear and a frame repeats its colours: each answer is
    // kept in a small table by the colour's hash.
    Matched& m = matched_[(rgb * 2654435761u) >> (32 - MATCHED_BITS)];
    if (m.rgb != rgb) {
        const auto [nearest, pattern] = xterm_match(rgb);
        m = {rgb, nearest, pattern};
    }
    return m;
}

std::uint32_t CellEncoder::colour(std::uint32_t rgb) {
    return form_ == ColourForm::palette_256 ? match(rgb).nearest : rgb;
}

std::uint32_t CellEncoder::colour_at(std::uint32_t rgb, int x, int y) {
    if (form_ != ColourForm::palette_256) return rgb;
    // An ordered 2 × 2 pattern: the two darker of the four on one
    // diagonal, the two lighter on the other.
    static constexpr std::array<std::size_t, 4> ORDER{0, 3, 2, 1};
    return match(rgb).pattern[ORDER[static_cast<std::size_t>((y & 1) * 2 + (x & 1))]];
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
            (py % 2 == 0 ? cell.foreground : cell.background) = colour_at(rgb, x, py);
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
            // The source stride remains 80 cells even when the terminal shows fewer columns.
            const std::uint8_t* cell = cells + 2 * (row * pc::TEXT_COLUMNS + column);
            const TextCellColours colours = text_cell_colours(cell[1], blink_on);
            TerminalCell& out = next_[static_cast<std::size_t>((text_.row + row) * columns_ + text_.column + column)];
            out.glyph = cell[0];
            out.foreground = colour(dac_rgb(dac, colours.foreground));
            out.background = colour(dac_rgb(dac, colours.background));
            // A cursor in the part cut off matches no cell, so nothing is underlined.
            out.underline = cursor_on && row == cursor_row && column == cursor_column;
        }
    }
}

// Sends the cells that differ from shown_, or all of them after set_size. move_to and set_pen add
// just what the terminal's tracked state lacks, so a run of changed neighbours in one colour costs
// little more than its characters.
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
    // What was just sent becomes the base for the next comparison, and the old buffer is reused
    // without allocating.
    shown_.swap(next_);
    whole_ = false;
}

// Moves right on the same row are relative, from column 5 to 9 as ESC[4C, and a step of one omits
// the number because 1 is the default. Other moves are absolute and count from 1, so the top left
// cell is ESC[1;1H.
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
        // With an unknown pen, 0 first resets whatever attributes the terminal had; both colours
        // then follow.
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
    // An empty first parameter would be read as 0 and reset the attributes that this sequence
    // means to keep.
    if (out[parameters] == ';') out.erase(parameters, 1);
    out += 'm';
    // The glyph is copied too but takes no part in the pen comparison.
    pen_ = cell;
    pen_known_ = true;
}
