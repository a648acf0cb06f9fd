"""The three palettes, each four ramps of 64 entries that never get darker
as the index grows. Every ramp is drawn through a few anchor colours and
interpolated linearly between them; the anchors carry the entries that the
scenes and the overlays rely on (white at 255, the dim levels 0/16/32/48)."""

WHITE = (63, 63, 63)
BLACK = (0, 0, 0)


def ramp(anchors):
    """64 entries through (offset, (r, g, b)) anchors, offsets 0 and 63
    included; components are rounded half up."""
    entries = []
    for (i0, c0), (i1, c1) in zip(anchors, anchors[1:]):
        for i in range(i0, i1):
            t = (i - i0) / (i1 - i0)
            entries.append(tuple(int(a + (b - a) * t + 0.5) for a, b in zip(c0, c1)))
    entries.append(anchors[-1][1])
    assert len(entries) == 64
    return entries


def grey_ramp(first, last):
    return [(v, v, v) for v in range(first, last + 1)]


# Title: ice blue for the bodies (ramp 0); ramps 1 and 2 alike, dark blue
# glass that warms to brass in the light, for the rotor, the stars and their
# vanes; ramp 3 deep blue that turns sea teal, for the shoal. Every
# component only rises, so the light ends leave the blue through grey.
TITLE_BRASS = ramp([(0, (0, 9, 15)), (32, (8, 22, 36)), (36, (22, 28, 36)), (40, (38, 34, 36)),
                    (46, (52, 44, 38)), (54, (60, 52, 44)), (60, (63, 58, 50)), (63, WHITE)])
TITLE = (ramp([(0, (0, 6, 9)), (16, (0, 7, 16)), (32, (7, 19, 32)), (48, (23, 36, 48)), (63, (45, 55, 63))])
         + TITLE_BRASS + TITLE_BRASS
         + ramp([(0, (0, 13, 22)), (32, (9, 26, 43)), (40, (10, 38, 43)), (48, (16, 50, 46)), (55, (34, 58, 52)),
                 (59, (60, 61, 62)), (60, WHITE), (63, WHITE)]))

# Cool: blue-grey metal; a grey ramp; a sea green that starts black and
# rises steeply once past its fixed entry 160, for the late cubes and the
# emblem plate; and grey that climbs almost at once to its middle, for the
# name plates and the satellite.
COOL = (ramp([(0, (0, 0, 1)), (16, (3, 3, 16)), (32, (16, 16, 32)), (48, (36, 36, 48)), (63, WHITE)])
        + [(15 + (k + 1) // 4,) * 3 for k in range(64)]
        + ramp([(0, BLACK), (18, BLACK), (19, (0, 2, 1)), (32, (5, 20, 15)), (36, (14, 32, 26)),
                (44, (30, 46, 40)), (52, (44, 56, 51)), (63, WHITE)])
        + ramp([(0, BLACK), (1, BLACK), (3, (14, 14, 14)), (6, (24, 24, 24)), (12, (29, 29, 29)),
                (20, (31, 31, 31)), (32, (31, 31, 31)), (40, (42, 42, 42)), (63, WHITE)]))
# Warm: three lights on black (warm, cool and green white); ramp 3 black
# but for the white of the overlays.
WARM = (ramp([(0, BLACK), (1, BLACK), (16, (15, 14, 12)), (32, (31, 29, 25)), (48, (47, 44, 38)),
              (63, (63, 59, 51))])
        + ramp([(0, BLACK), (1, BLACK), (32, (28, 30, 31)), (63, (56, 60, 63))])
        + ramp([(0, BLACK), (1, BLACK), (32, (27, 31, 28)), (63, (55, 63, 57))])
        + [BLACK] * 63 + [WHITE])


def flatten(entries):
    assert len(entries) == 256
    return [c for e in entries for c in e]


PALETTES = {"title": flatten(TITLE), "cool": flatten(COOL), "warm": flatten(WARM)}
