"""The stored quarter of the light map: a bright spot with a wide, smooth
falloff and a narrow highlight. The map centre lies between columns 127 and
128 of row 127 (start-up mirrors the quarter about both lines)."""
import math

ROWS = 128
COLUMNS = 129
CENTRE_ROW = 127
CENTRE_COLUMN = 127.5
REACH = 122.0          # the glow is 0 from this distance on
GLOW = 50.0            # brightness of the wide part at the centre
HIGHLIGHT = 12.0       # the narrow peak on top of it
HIGHLIGHT_WIDTH = 5.5


def intensity(row, column):
    # columns 127 and 128 sit half a texel either side of the centre line
    d = math.hypot(row - CENTRE_ROW, column - CENTRE_COLUMN)
    x = min(1.0, d / REACH)
    glow = GLOW * (1 - x * x) ** 2
    peak = HIGHLIGHT * math.exp(-(d / HIGHLIGHT_WIDTH) ** 2)
    return max(0, min(62, int(glow + peak + 0.5)))


def light_map_quarter():
    rows = [[intensity(r, c) for c in range(COLUMNS)] for r in range(ROWS)]
    for r in range(ROWS):
        for c in range(COLUMNS):
            if r < 3 or c < 4:
                rows[r][c] = 0
    return rows
