"""The stored quarter of the light map: a diffuse body, two broad bright
reflections and a small highlight. The map's distance from its centre
stands for the angle between a normal and the view (128 texels a quarter
turn), so a body of cos(angle) lights the objects as plain diffuse light
does, down to their edges. The map centre lies between columns 127 and 128
of row 127 (start-up mirrors the quarter about both lines).

The light-mapped models sample row 112 where they face the viewer, so rows
82-127 light the middle band of a body, and the title's body under its
lettering; the posterized title shows every entry of 48 or more at the
lettering's own level. Those rows therefore stay below 48 but for the
small highlight, and the brightness of the top quarter lives in rows 3-78:
four reflections round a body, below and above it to either side (rows
below 82 and, mirrored, above 172; columns either side of the centre), as
of lamps on polished metal."""
import math

ROWS = 128
COLUMNS = 129
CENTRE_ROW = 127
CENTRE_COLUMN = 127.5
# the diffuse light at the centre: below 48, so that the posterized title
# shows only the highlight, not the whole body, at the lettering's level
BODY = 47.0
EDGE = 250.0           # cos(pi d / EDGE): dark just short of a quarter turn out
SHOULDER = 0.85        # below 1 the body keeps more light towards the edge
HIGHLIGHT = 62         # the two centre texels
HIGHLIGHT_RADIUS = 2.2  # 48 or more within it; small, for the posterized title
REFLECTION = 50        # the reflections' level: the most a texel ten out may hold
REFLECTION_LAST_ROW = 76   # the reflections slope down to 47 by row 82
REFLECTION_CENTRE = (48.0, 72.0)   # row, column: normals turned about 40 degrees down and aside
REFLECTION_RADIUS = 56.0           # the plateau's radius
REFLECTION_FALLOFF = 0.5           # levels a texel outside it


def _body(d):
    return BODY * max(0.0, math.cos(math.pi * d / EDGE)) ** SHOULDER


def _reflection(row, column):
    """The reflection's level: a round plateau that falls off half a level
    a texel (two towards the border), so it joins the body without a step and
    the bump-lit cubes, whose displaced look-ups cross it, do not sparkle;
    towards the centre column (which may only grow towards the centre) it
    comes down to the body's light there."""
    r0, c0 = REFLECTION_CENTRE
    # the nearer of the reflection and its mirror image across the centre column
    near = min(math.hypot(row - r0, column - c0), math.hypot(row - r0, 2 * CENTRE_COLUMN - c0 - column))
    out = REFLECTION_FALLOFF * max(0.0, near - REFLECTION_RADIUS)
    notch = _body(CENTRE_ROW - row) + abs(column - CENTRE_COLUMN) - 0.5
    return min(REFLECTION - out, 2 * (row - 2), 2 * (column - 3), REFLECTION - REFLECTION_FALLOFF * (row - REFLECTION_LAST_ROW),
               notch)


def intensity(row, column):
    # columns 127 and 128 sit half a texel either side of the centre line
    d = math.hypot(row - CENTRE_ROW, column - CENTRE_COLUMN)
    value = _body(d)
    value = max(value, _reflection(row, column))
    if d < HIGHLIGHT_RADIUS:
        value = max(value, 48 + (HIGHLIGHT - 48) * (1 - (d - 0.5) / (HIGHLIGHT_RADIUS - 0.5)))
    return max(0, min(62, int(value + 0.5)))


def light_map_quarter():
    rows = [[intensity(r, c) for c in range(COLUMNS)] for r in range(ROWS)]
    for r in range(ROWS):
        for c in range(COLUMNS):
            if r < 3 or c < 4:
                rows[r][c] = 0
    return rows
