"""The intro's two fonts, drawn here.

Block font: glyphs of 5 x 7 cells. A cell is empty (.), full (#) or half
full along a diagonal (the triangle names the filled corner: ◤ ◥ ◣ ◢), which
gives chamfered, chunky letters. The cells become polygons (outlines with
holes) for the flat name-plate models.

Label font: 11 pixels high, 6 wide (M 8), with two-pixel strokes, small
enough for the word strip's narrow windows.
"""

BLOCK_WIDTH = 5
BLOCK_HEIGHT = 7

BLOCK_GLYPHS = {
    "A": ["◢###◣",
          "#...#",
          "#...#",
          "#####",
          "#...#",
          "#...#",
          "#...#"],
    "D": ["####◣",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "####◤"],
    "E": ["◢####",
          "#....",
          "#....",
          "####.",
          "#....",
          "#....",
          "◥####"],
    "I": ["#####",
          "..#..",
          "..#..",
          "..#..",
          "..#..",
          "..#..",
          "#####"],
    "K": ["#...#",
          "#..◢◤",
          "#.◢◤.",
          "###..",
          "#.◥◣.",
          "#..◥◣",
          "#...#"],
    "L": ["#....",
          "#....",
          "#....",
          "#....",
          "#....",
          "#....",
          "◥####"],
    "N": ["#◣..#",
          "#◥◣.#",
          "#.◥◣#",
          "#..◥#",
          "#...#",
          "#...#",
          "#...#"],
    "O": ["◢###◣",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "◥###◤"],
    "P": ["####◣",
          "#...#",
          "#...#",
          "####◤",
          "#....",
          "#....",
          "#...."],
    "Q": ["◢###◣",
          "#...#",
          "#...#",
          "#...#",
          "#.◥◣#",
          "#..◥#",
          "◥####"],
    "R": ["####◣",
          "#...#",
          "#...#",
          "####◤",
          "#.◥◣.",
          "#..◥◣",
          "#...#"],
    "S": ["◢####",
          "#....",
          "#....",
          "◥###◣",
          "....#",
          "....#",
          "####◤"],
    "T": ["#####",
          "..#..",
          "..#..",
          "..#..",
          "..#..",
          "..#..",
          "..#.."],
    "U": ["#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "◥###◤"],
    "V": ["#...#",
          "#...#",
          "#...#",
          "◥◣.◢◤",
          ".#.#.",
          ".◥#◤.",
          "..#.."],
    "W": ["#...#",
          "#...#",
          "#...#",
          "#.#.#",
          "#.#.#",
          "#.#.#",
          "◥###◤"],
    "X": ["#...#",
          "◥◣.◢◤",
          ".◥#◤.",
          ".◢#◣.",
          "◢◤.◥◣",
          "#...#",
          "#...#"],
    "Y": ["#...#",
          "#...#",
          "◥◣.◢◤",
          ".◥#◤.",
          "..#..",
          "..#..",
          "..#.."],
    "Z": ["#####",
          "...◢◤",
          "..◢◤.",
          ".◢◤..",
          "◢◤...",
          "#....",
          "#####"],
}

# Corners of a cell as (column, row) offsets, and the corners each cell kind
# covers, listed the same way round (clockwise on the screen, y down).
_TL, _TR, _BR, _BL = (0, 0), (1, 0), (1, 1), (0, 1)
CELL_SHAPES = {
    "#": (_TL, _TR, _BR, _BL),
    "◤": (_TL, _TR, _BL),
    "◥": (_TL, _TR, _BR),
    "◢": (_TR, _BR, _BL),
    "◣": (_TL, _BR, _BL),
}


def block_glyph(ch):
    rows = BLOCK_GLYPHS[ch]
    assert len(rows) == BLOCK_HEIGHT and all(len(r) == BLOCK_WIDTH for r in rows), ch
    return rows


def block_outlines(ch):
    """The glyph as polygons: a list of [outer, hole, ...] loops of lattice
    points (column, row), y down, collinear corners removed."""
    edges = {}
    for row, line in enumerate(block_glyph(ch)):
        for col, kind in enumerate(line):
            if kind == ".":
                continue
            corners = [(col + dx, row + dy) for dx, dy in CELL_SHAPES[kind]]
            for k in range(len(corners)):
                a, b = corners[k], corners[(k + 1) % len(corners)]
                if (b, a) in edges:
                    del edges[(b, a)]   # shared by two filled cells: inside
                else:
                    edges[(a, b)] = True
    loops = _chain(list(edges))
    loops = [_drop_collinear(loop) for loop in loops]
    return _group_holes(loops)


def _chain(edges):
    """Joins directed edges into closed loops. Where two loops touch at a
    point, the walk takes the sharpest turn to the left, which keeps every
    loop simple."""
    from math import atan2, tau
    outgoing = {}
    for a, b in edges:
        outgoing.setdefault(a, []).append(b)
    loops = []
    while outgoing:
        start = next(iter(outgoing))
        loop = []
        prev, cur = None, start
        while True:
            loop.append(cur)
            choices = outgoing[cur]
            if len(choices) == 1 or prev is None:
                nxt = choices[0]
            else:
                heading = atan2(cur[1] - prev[1], cur[0] - prev[0])
                nxt = min(choices, key=lambda p: (atan2(p[1] - cur[1], p[0] - cur[0]) - heading) % tau)
            choices.remove(nxt)
            if not choices:
                del outgoing[cur]
            prev, cur = cur, nxt
            if cur == start:
                break
        loops.append(loop)
    return loops


def _drop_collinear(loop):
    out = []
    n = len(loop)
    for k in range(n):
        a, b, c = loop[k - 1], loop[k], loop[(k + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            out.append(b)
    return out


def _area(loop):
    return sum(loop[k][0] * loop[(k + 1) % len(loop)][1] - loop[(k + 1) % len(loop)][0] * loop[k][1]
               for k in range(len(loop))) / 2


def _inside(p, loop):
    x, y = p
    hit = False
    for k in range(len(loop)):
        (x0, y0), (x1, y1) = loop[k], loop[(k + 1) % len(loop)]
        if (y0 > y) != (y1 > y):
            if x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
    return hit


def _group_holes(loops):
    # the cells' corners run clockwise on the screen, so outlines have
    # positive area here and holes negative
    outers = [l for l in loops if _area(l) > 0]
    holes = [l for l in loops if _area(l) < 0]
    groups = [[o] for o in outers]
    for h in holes:
        probe = (sum(p[0] for p in h) / len(h) + 0.01, sum(p[1] for p in h) / len(h) + 0.013)
        for g in groups:
            if _inside(h[0], g[0]) or _inside(probe, g[0]):
                g.append(h)
                break
        else:
            raise ValueError("hole outside every outline")
    return groups


# --- label font ---------------------------------------------------------

LABEL_HEIGHT = 11

LABEL_GLYPHS = {
    "A": [".####.", "##..##", "##..##", "##..##", "##..##", "######",
          "##..##", "##..##", "##..##", "##..##", "##..##"],
    "C": [".#####", "##....", "##....", "##....", "##....", "##....",
          "##....", "##....", "##....", "##....", ".#####"],
    "D": ["#####.", "##..##", "##..##", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "##..##", "#####."],
    "E": [".#####", "##....", "##....", "##....", "##....", "#####.",
          "##....", "##....", "##....", "##....", ".#####"],
    "F": [".#####", "##....", "##....", "##....", "##....", "#####.",
          "##....", "##....", "##....", "##....", "##...."],
    "G": [".#####", "##....", "##....", "##....", "##....", "##.###",
          "##..##", "##..##", "##..##", "##..##", ".####."],
    "H": ["##..##", "##..##", "##..##", "##..##", "##..##", "######",
          "##..##", "##..##", "##..##", "##..##", "##..##"],
    "I": ["######", "..##..", "..##..", "..##..", "..##..", "..##..",
          "..##..", "..##..", "..##..", "..##..", "######"],
    "M": ["##....##", "###..###", "########", "##.##.##", "##.##.##", "##....##",
          "##....##", "##....##", "##....##", "##....##", "##....##"],
    "O": [".####.", "##..##", "##..##", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "##..##", ".####."],
    "P": ["#####.", "##..##", "##..##", "##..##", "##..##", "#####.",
          "##....", "##....", "##....", "##....", "##...."],
    "R": ["#####.", "##..##", "##..##", "##..##", "##..##", "#####.",
          "##.##.", "##..##", "##..##", "##..##", "##..##"],
    "S": [".#####", "##....", "##....", "##....", "##....", ".####.",
          "....##", "....##", "....##", "....##", "#####."],
    "X": ["##..##", "##..##", "##..##", ".####.", ".####.", "..##..",
          ".####.", ".####.", "##..##", "##..##", "##..##"],
    "U": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "##..##", ".####."],
}


def render_label_text(text, gap):
    glyphs = [LABEL_GLYPHS[ch] for ch in text]
    for ch, glyph in zip(text, glyphs):
        assert len(glyph) == LABEL_HEIGHT and len({len(r) for r in glyph}) == 1, ch
    width = sum(len(g[0]) for g in glyphs) + (len(text) - 1) * gap
    image = [[0] * width for _ in range(LABEL_HEIGHT)]
    x0 = 0
    for glyph in glyphs:
        for y, line in enumerate(glyph):
            for x, c in enumerate(line):
                if c == "#":
                    image[y][x0 + x] = 1
        x0 += len(glyph[0]) + gap
    return image
