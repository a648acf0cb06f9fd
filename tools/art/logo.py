"""The title letterings drawn as logos, each word with letterforms of its
own: polygons in pixel units (x right, y down), filled where a pixel's
centre falls inside, white on clear.

ORROWIND: wide, heavy capitals 28 rows high with 45-degree chisel cuts on
their outer corners and narrow counters, sliced once across by a two-row
gap whose lower part is pushed two pixels to the right.
QUORVANE: the group's name 21 rows high; the Q's tail runs out into a bar
under the whole word, which ends in a point.
PRESENTS: lighter capitals, 15 rows high and widely spaced, between two
thin rules with slanted ends."""
from collections import namedtuple


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def chamfered(x0, y0, x1, y1, tl=0, tr=0, br=0, bl=0):
    """A rectangle with its corners cut at 45 degrees by the given sizes."""
    pts = []
    pts += [(x0, y0 + tl), (x0 + tl, y0)] if tl else [(x0, y0)]
    pts += [(x1 - tr, y0), (x1, y0 + tr)] if tr else [(x1, y0)]
    pts += [(x1, y1 - br), (x1 - br, y1)] if br else [(x1, y1)]
    pts += [(x0 + bl, y1), (x0, y1 - bl)] if bl else [(x0, y1)]
    return pts


def _inside(px, py, poly):
    inside = False
    n = len(poly)
    for k in range(n):
        x0, y0 = poly[k]
        x1, y1 = poly[(k + 1) % n]
        if (y0 > py) != (y1 > py):
            if px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
    return inside


class Glyph:
    """Filled polygons less cut-out polygons, then the polygons drawn over
    the cuts; advance columns wide."""

    def __init__(self, width, fills, cuts=(), over=()):
        self.width = width
        self.fills = list(fills)
        self.cuts = list(cuts)
        self.over = list(over)

    def covers(self, px, py):
        if any(_inside(px, py, p) for p in self.over):
            return True
        return any(_inside(px, py, p) for p in self.fills) and not any(_inside(px, py, p) for p in self.cuts)


def compose(glyphs, gap, rows, extra_fills=()):
    """The glyphs side by side, gap columns apart, as rows of 0/1 trimmed
    to their ink; extra fills are in the word's own coordinates."""
    placed = []
    x = 0
    for g in glyphs:
        placed.append((x, g))
        x += g.width + gap
    width = x - gap
    for p in extra_fills:
        width = max(width, int(max(px for px, _ in p)) + 1)
    image = []
    for y in range(rows):
        line = []
        for c in range(width):
            px, py = c + 0.5, y + 0.5
            v = any(x0 <= px < x0 + g.width + gap and g.covers(px - x0, py) for x0, g in placed)
            v = v or any(_inside(px, py, p) for p in extra_fills)
            line.append(1 if v else 0)
        image.append(line)
    return trim(image)


def trim(image):
    cols = [c for c in range(len(image[0])) if any(line[c] for line in image)]
    return [line[cols[0]:cols[-1] + 1] for line in image]


def slice_shift(image, first_row, gap_rows, shift):
    """Cuts gap_rows empty rows at first_row and pushes everything below
    them shift columns to the right."""
    width = len(image[0]) + shift
    out = []
    for y, line in enumerate(image):
        if first_row <= y < first_row + gap_rows:
            out.append([0] * width)
        elif y >= first_row + gap_rows:
            out.append([0] * shift + line)
        else:
            out.append(line + [0] * shift)
    return out


# cap height h, stem s, bar b, outer chisel cut c, letter width w
Style = namedtuple("Style", "h s b c w")


def letter_o(st, inner=2):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    return Glyph(w, [chamfered(0, 0, w, h, c, c, c, c)], [chamfered(s, b, w - s, h - b, inner, inner, inner, inner)])


def letter_q(st, tail):
    """The O with a tail that starts in its counter, crosses its lower
    right corner, parted from the ring's bottom by a cut, and runs out to
    tail = (x, y)."""
    h, s, w = st.h, st.s, st.w
    g = letter_o(st)
    tx, ty = tail
    x0, y0 = w / 2 - 2, h / 2 + 1
    g.over.append([(x0, y0), (x0 + s, y0), (tx + 1, ty), (tx - s + 1, ty)])
    g.cuts.append([(x0 - 1.5, y0), (x0, y0), (tx + 1 - s, ty), (tx - 0.5 - s, ty)])
    return g


def letter_r(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    bowl = (h * 4 + 3) // 7
    return Glyph(w, [
        chamfered(0, 0, w, bowl, 0, c, c, 0),                # the bowl
        rect(0, 0, s, h),                                    # the stem
        [(w // 2 - 2, bowl), (w // 2 + s - 1, bowl), (w, h), (w - s - 1, h)],  # the leg
    ], [chamfered(s, b, w - s, bowl - b, 0, 2, 2, 0)])


def letter_w(st):
    """Four slanted strokes, the middle peak lower than the outer tops."""
    h, s = st.h, st.s
    w = st.w + 14
    m = w / 2
    foot = (w - 2 * s) / 4          # where the left stroke's foot starts
    peak = h // 4
    return Glyph(w, [
        [(0, 0), (s, 0), (foot + s, h), (foot, h)],
        [(m - s / 2, peak), (m + s / 2, peak), (foot + s, h), (foot, h)],
        [(m - s / 2, peak), (m + s / 2, peak), (w - foot, h), (w - foot - s, h)],
        [(w - s, 0), (w, 0), (w - foot, h), (w - foot - s, h)],
    ])


def letter_i(st):
    return Glyph(st.s + 2, [chamfered(0, 0, st.s + 2, st.h, 4, 0, 4, 0)])


def letter_n(st):
    h, s, c = st.h, st.s, st.c
    w = st.w + 3
    return Glyph(w, [
        chamfered(0, 0, s, h, c, 0, 0, 0),
        chamfered(w - s, 0, w, h, 0, 0, c, 0),
        [(0, 0), (s + 1, 0), (w, h), (w - s - 1, h)],        # the diagonal
    ])


def letter_d(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    return Glyph(w, [chamfered(0, 0, w, h, 0, c + 3, c + 3, 0)], [chamfered(s, b, w - s, h - b, 0, 4, 4, 0)])


def letter_u(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    return Glyph(w, [chamfered(0, 0, w, h, 0, 0, c, c)], [rect(s, 0, w - s, h - b)])


def letter_v(st):
    h, s, w = st.h, st.s, st.w
    m = w / 2
    return Glyph(w, [[(0, 0), (s + 1, 0), (m, h - s - 3), (w - s - 1, 0), (w, 0), (m + s / 2 + 1, h), (m - s / 2 - 1, h)]])


def letter_a(st):
    """Square shouldered, its legs apart below the bar."""
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    bar = (h * 4 + 3) // 7
    return Glyph(w, [chamfered(0, 0, w, h, c + 2, c + 2, 0, 0)],
                 [chamfered(s, b, w - s, bar - b + 1, 2, 2, 0, 0), rect(s, bar + 1, w - s, h)])


def letter_e(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    mid = (h - b) // 2
    return Glyph(w, [chamfered(0, 0, w, b, c, 0, 0, 0), rect(0, 0, s, h), rect(0, mid, w - 4, mid + b),
                     rect(0, h - b, w, h)])


def letter_p(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    bowl = (h * 4 + 3) // 7
    return Glyph(w, [chamfered(0, 0, w, bowl, 0, c, c, 0), rect(0, 0, s, h)],
                 [chamfered(s, b, w - s, bowl - b, 0, 1, 1, 0)])


def letter_s(st):
    h, s, b, c, w = st.h, st.s, st.b, st.c, st.w
    mid = (h - b) // 2
    return Glyph(w, [chamfered(0, 0, w, b, c, 0, 0, 0), rect(0, 0, s, mid + b), rect(0, mid, w, mid + b),
                     rect(w - s, mid, w, h), chamfered(0, h - b, w, h, 0, 0, c, 0)])


def letter_t(st):
    h, s, b, w = st.h, st.s, st.b, st.w
    x0 = (w - s) // 2
    return Glyph(w, [rect(0, 0, w, b), rect(x0, 0, x0 + s, h)])


LETTERS = {"O": letter_o, "R": letter_r, "W": letter_w, "I": letter_i, "N": letter_n, "D": letter_d,
           "U": letter_u, "V": letter_v, "A": letter_a, "E": letter_e, "P": letter_p, "S": letter_s,
           "T": letter_t}


def word(text, st):
    return [LETTERS[ch](st) for ch in text]


def orrowind():
    """28 rows: heavy chiselled capitals, sliced across below the middle."""
    st = Style(28, 6, 5, 7, 22)
    return trim(slice_shift(compose(word("ORROWIND", st), 3, st.h), 17, 2, 2))


def quorvane():
    """28 rows: capitals of 21 rows over a bar that the Q's tail runs into."""
    st = Style(21, 5, 4, 5, 19)
    rows, bar_top = 28, 24
    gap = 4
    glyphs = [letter_q(st, (st.w + 3, bar_top + 1))] + word("UORVANE", st)
    width = sum(g.width for g in glyphs) + gap * (len(glyphs) - 1)
    bar = [(st.w - 6, bar_top), (width, bar_top), (width + 6, rows), (st.w - 6 + (rows - bar_top), rows)]
    return compose(glyphs, gap, rows, extra_fills=[bar])


def presents():
    """25 rows: light capitals of 15 rows between two rules with slanted
    ends."""
    st = Style(15, 3, 3, 3, 14)
    rows, top, gap, pad = 25, 5, 7, 8
    image = compose(word("PRESENTS", st), gap, st.h)
    width = len(image[0]) + 2 * pad
    out = [[0] * width for _ in range(rows)]
    for y, line in enumerate(image):
        out[top + y][pad:pad + len(line)] = line
    # two rows each, the lower row two columns to the left: slanted ends
    for y, first in ((1, 2), (2, 0), (rows - 3, 2), (rows - 2, 0)):
        for x in range(first, width - 2 + first):
            out[y][x] = 1
    return out
