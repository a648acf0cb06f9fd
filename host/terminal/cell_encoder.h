// The terminal picture: what the screen shows, as character cells and the
// escape sequences that draw them. Mode 13h becomes upper-half blocks (the
// foreground the upper pixel, the background the lower), averaged down or
// up to the largest 4:3 picture the terminal holds, centred in black; text
// mode 03h becomes its own characters in their attribute colours, the
// cursor underlined while it is lit. Colours go through the DAC, in 24-bit
// form or in xterm's 256: a character's colours the nearest, a picture's
// pixels in an ordered pattern of four whose mix looks like the colour.
// Each frame is compared with the last one sent, and only the cells that
// changed are drawn again.
// No terminal I/O here: the front-end writes what encode appends.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

enum class ColourForm : std::uint8_t {
    true_colour,  // SGR 38;2;r;g;b
    palette_256,  // SGR 38;5;n
};

// The code page 437 upper-half block, the graphics cell's character.
constexpr std::uint8_t GLYPH_UPPER_HALF = 0xDF;

struct TerminalCell {
    std::uint32_t foreground = 0;  // 0xRRGGBB, or an xterm colour number in the 256-colour form
    std::uint32_t background = 0;
    std::uint8_t glyph = ' ';      // code page 437
    bool underline = false;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Where the picture lies, in cells.
struct CellRect {
    int column = 0, row = 0, columns = 0, rows = 0;
};

// The largest 4:3 picture in a terminal of columns × rows cells, taking a
// cell as half as wide as it is tall, centred.
CellRect fit_graphics(int columns, int rows);
// The 80 × 25 text screen centred, cut to what the terminal holds.
CellRect fit_text(int columns, int rows);
// xterm's 256 colours: from 16 the 6 × 6 × 6 cube, from 232 24 greys.
constexpr std::uint8_t XTERM_CUBE = 16, XTERM_GREYS = 232;
// The 24-bit colour of xterm colour n (16 … 255).
std::uint32_t xterm_rgb(std::uint8_t n);
// A colour in OKLab: lightness and two opponent axes, in which distances
// follow how different two colours look.
struct OkLab {
    float l, a, b;
};
OkLab oklab(std::uint32_t rgb);
float oklab_distance(const OkLab& x, const OkLab& y);
// The xterm colour (16 … 255) that looks nearest to a 24-bit colour.
std::uint8_t xterm_colour(std::uint32_t rgb);
// Four xterm colours whose mix looks like a 24-bit colour that the 256 lack
// (a dark blue between black and the cube's first blue), darkest first; a
// colour of the 256 is four times itself.
using XtermPattern = std::array<std::uint8_t, 4>;
XtermPattern xterm_pattern(std::uint32_t rgb);

class CellEncoder {
public:
    explicit CellEncoder(ColourForm form = ColourForm::true_colour);

    // Lays the picture out for a terminal of this size and forgets what the
    // terminal shows, so the next frame is drawn whole.
    void set_size(int columns, int rows);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The most one frame can take at this size, for the writer's buffer.
    std::size_t most_bytes() const;

    // Appends to out what brings the terminal from the last frame encoded to
    // the machine's screen at this refresh; nothing when no cell changed.
    void encode(const pc::Machine& machine, std::uint64_t refresh, std::string& out);

    // Lines of text drawn over the picture's last rows (the viewer's
    // display, the help above it), ASCII; none when empty.
    void set_overlay(std::vector<std::string> lines) { overlay_ = std::move(lines); }
    // The cells of the last frame encoded, row by row.
    const TerminalCell& cell(int column, int row) const {
        return shown_[static_cast<std::size_t>(row * columns_ + column)];
    }

private:
    // The weights of an area average from a line of source pixels to a line
    // of target ones: target k takes taps first[k] … first[k] + count[k] - 1.
    struct Taps {
        std::vector<int> first, count;
        std::vector<std::uint32_t> weight;  // per tap, summing to the source length per target
        std::vector<std::size_t> start;     // index of target k's first weight
        void build(int source, int target);
    };

    // A colour as the terminal takes it; in the 256, the nearest.
    std::uint32_t colour(std::uint32_t rgb);
    // A picture's pixel at (x, y) in half cells: in the 256, its place in
    // the colour's pattern.
    std::uint32_t colour_at(std::uint32_t rgb, int x, int y);
    struct Matched {
        std::uint32_t rgb = 0xFFFFFFFF;  // none: not a 24-bit colour
        std::uint8_t nearest = 0;
        XtermPattern pattern{};
    };
    const Matched& match(std::uint32_t rgb);
    void build_graphics(const pc::Machine& machine);
    void build_text(const pc::Machine& machine, std::uint64_t refresh);
    void emit(std::string& out);
    void move_to(int column, int row, std::string& out);
    void set_pen(const TerminalCell& cell, std::string& out);

    ColourForm form_;
    // Colours already matched to xterm's 256.
    static constexpr int MATCHED_BITS = 14;
    std::vector<Matched> matched_;
    int columns_ = 0, rows_ = 0;
    CellRect graphics_, text_;
    Taps across_, down_;
    std::vector<std::uint32_t> row_sums_;  // 200 source rows × picture columns × 3 channels
    std::vector<TerminalCell> next_, shown_;
    void build_overlay();
    std::vector<std::string> overlay_;
    bool whole_ = true;  // the terminal's cells are unknown: draw every one
    // Where the terminal's cursor and pen are, when known.
    int cursor_column_ = -1, cursor_row_ = -1;
    bool pen_known_ = false;
    TerminalCell pen_;
};
