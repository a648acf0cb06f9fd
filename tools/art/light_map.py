"""The stored quarter of the light map: a diffuse body with a highlight on
top. The map's distance from its centre stands for the angle between a
normal and the view (128 texels a quarter turn), so a body of cos(angle)
lights the objects as plain diffuse light does, down to their edges; the
highlight is a narrow peak that reads as one. The map centre lies between
columns 127 and 128 of row 127 (start-up mirrors the quarter about both
lines)."""
import math

ROWS = 128
COLUMNS = 129
CENTRE_ROW = 127
CENTRE_COLUMN = 127.5
# the diffuse light at the centre: below 48, so that the posterized title
# shows only the highlight, not the whole body, at the lettering's level
BODY = 47.0
EDGE = 250.0           # cos(pi d / EDGE): dark just short of a quarter turn out
HIGHLIGHT = 15.0       # the peak on top of the body
HIGHLIGHT_WIDTH = 5.6
SHOULDER = 0.85        # below 1 the body keeps more light towards the edge


def intensity(row, column):
    # columns 127 and 128 sit half a texel either side of the centre line
    d = math.hypot(row - CENTRE_ROW, column - CENTRE_COLUMN)
    body = BODY * max(0.0, math.cos(math.pi * d / EDGE)) ** SHOULDER
    peak = HIGHLIGHT * math.exp(-(d / HIGHLIGHT_WIDTH) ** 2)
    return max(0, min(62, int(body + peak + 0.5)))


def light_map_quarter():
    rows = [[intensity(r, c) for c in range(COLUMNS)] for r in range(ROWS)]
    for r in range(ROWS):
        for c in range(COLUMNS):
            if r < 3 or c < 4:
                rows[r][c] = 0
    return rows
