"""The bump emblem: the group's vane star, a raised four-pointed star
inside a low ring, as a height field, stored as its gradient in the form of
light-map offsets dy * 256 + dx, so every slope tilts the light the same way
the surface does.

The star is a plateau with bevelled edges and the ring a soft ridge: flat
where they are level, so most of a face shows its plain light and the
emblem reads by its lit and shaded edges, and every edge is wide against
the texel (the finale's cubes show more than two texels a pixel), so the
light does not jump from pixel to pixel as the cubes turn. The field is
symmetric about both axes and both diagonals: it is made of the sizes of
the offsets from the centre, never of an angle."""
import math

ROWS = 64
COLUMNS = 128
CENTRE = 31.5
LIMIT = 61
RING = (27.0, 4.5, 0.16)        # radius, half width, height
# the star: |dx|^p + |dy|^p = reach^p, whose sides curve in between four
# points along the axes
STAR_REACH = 24.0
STAR_POWER = 0.6
STAR_ROUNDING = 6.0             # texels squared
STAR_SLOPE = 16.0               # from the star's edge to the top of its dome, in texels
STAR_HEIGHT = 1.0
GAIN = 156


def _smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def height(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    radius, half, top = RING
    h = 0.0
    t = (r - radius) / half
    if abs(t) < 1:
        h += top * math.cos(t * math.pi / 2) ** 2
    p = STAR_POWER
    # rounded along the axes, so the points' ridges carry no crease
    size = ((dx * dx + STAR_ROUNDING) ** (p / 2) + (dy * dy + STAR_ROUNDING) ** (p / 2)) ** (1 / p)
    h += STAR_HEIGHT * _smoothstep((STAR_REACH - size) / STAR_SLOPE)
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
