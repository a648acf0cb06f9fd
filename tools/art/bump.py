"""The bump emblem: concentric raised rings as a height field, stored as
its gradient in the form of light-map offsets dy * 256 + dx, so every slope
tilts the light the same way the surface does."""
import math

ROWS = 64
COLUMNS = 128
CENTRE = 31.5
LIMIT = 61
# (radius, half width, height) of each ring; the last is the central boss.
# Two wide, low rings rather than three narrow ones: a ring's slopes must
# stay gentle against the texel (the finale's cubes show more than two
# texels a pixel), or the light jumps from pixel to pixel; the boss stands
# highest.
RINGS = ((24.0, 6.0, 0.5), (12.5, 5.5, 0.48), (0.0, 6.5, 0.95))
GAIN = 92


def height(x, y):
    r = math.hypot(x - CENTRE, y - CENTRE)
    h = 0.0
    for radius, half, top in RINGS:
        t = (r - radius) / half
        if abs(t) < 1:
            h += top * math.cos(t * math.pi / 2) ** 2
    return h


def bump_texture():
    table = [0] * (ROWS * COLUMNS)
    for y in range(1, 63):
        for x in range(1, 63):
            dx = GAIN * (height(x + 1, y) - height(x - 1, y))
            dy = GAIN * (height(x, y + 1) - height(x, y - 1))
            ix = max(-LIMIT, min(LIMIT, int(round(dx))))
            iy = max(-LIMIT, min(LIMIT, int(round(dy))))
            table[y * COLUMNS + x] = iy * 256 + ix
    return table
