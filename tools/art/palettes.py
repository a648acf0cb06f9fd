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


# Title: ice blue for the title's body and the shoal (ramp 0, whose first
# entries are also the sky bands); ramps 1 and 2 alike: brass for the
# compound body, its rotor and the stars, that starts as a luminous blue
# (the glass over the sky, and over the blue bodies) and warms to brass past
# the fixed entry 96 (160); ramp 3 the glass over brass, the same blue
# where the brass is dark and pale where it is lit. Every component only
# rises, so the light ends leave the blue through grey; entries 48-50 are
# the light map's reflections, already near the ramp's top.
TITLE_BRASS = ramp([(0, (0, 9, 15)), (2, (5, 18, 28)), (16, (6, 20, 31)), (32, (8, 22, 36)), (34, (24, 28, 36)),
                    (38, (42, 38, 36)), (42, (52, 46, 36)), (47, (59, 54, 38)), (48, (61, 56, 40)),
                    (50, (63, 59, 43)), (56, (63, 61, 49)), (62, (63, 62, 57)), (63, WHITE)])
TITLE = (ramp([(0, (0, 6, 9)), (16, (0, 7, 16)), (24, (2, 12, 24)), (32, (7, 19, 32)), (40, (17, 31, 44)),
               (47, (22, 35, 47)), (48, (23, 36, 48)), (50, (36, 48, 58)), (56, (42, 53, 62)), (63, (45, 55, 63))])
         + TITLE_BRASS + TITLE_BRASS
         + ramp([(0, (0, 13, 22)), (2, (6, 20, 32)), (16, (7, 23, 37)), (32, (9, 26, 43)), (36, (30, 36, 44)),
                 (42, (46, 46, 46)), (47, (54, 53, 50)), (50, (58, 57, 55)), (59, (60, 61, 62)), (60, WHITE),
                 (63, WHITE)]))

# Cool: blue-grey metal, bright from its middle on; a grey ramp; a sea
# green that starts black and leaps past its fixed entry 160, for the
# centre-piece's core, the late cubes and the emblem plate (face on, the
# plate shows entries 160-163); and grey that climbs almost at once to its
# middle, for the name plates and the satellite.
COOL = (ramp([(0, (0, 0, 1)), (16, (3, 3, 16)), (32, (16, 16, 32)), (40, (30, 30, 42)), (47, (35, 35, 47)),
              (48, (36, 36, 48)), (50, (48, 48, 56)), (56, (56, 56, 60)), (63, WHITE)])
        + [(15 + (k + 1) // 4,) * 3 for k in range(64)]
        + ramp([(0, BLACK), (18, BLACK), (19, (0, 2, 1)), (32, (5, 20, 15)), (33, (30, 48, 40)),
                (36, (34, 51, 44)), (44, (40, 55, 48)), (52, (48, 59, 54)), (63, WHITE)])
        + ramp([(0, BLACK), (1, BLACK), (3, (14, 14, 14)), (6, (24, 24, 24)), (12, (29, 29, 29)),
                (20, (31, 31, 31)), (32, (31, 31, 31)), (40, (42, 42, 42)), (63, WHITE)]))
# Warm: copper for the large cube and jade for the small ones, on black:
# between their fixed greys the entries lean to the colour, so the lit
# faces and the emblem's slopes show it; a cool white; ramp 3 black but for
# the white of the overlays.
WARM = (ramp([(0, BLACK), (1, BLACK), (8, (10, 4, 1)), (16, (15, 14, 12)), (22, (28, 14, 12)),
              (32, (31, 29, 25)), (38, (45, 29, 25)), (48, (47, 44, 38)), (52, (60, 44, 38)),
              (60, (63, 53, 43)), (63, (63, 59, 51))])
        + ramp([(0, BLACK), (1, BLACK), (32, (28, 30, 31)), (63, (56, 60, 63))])
        + ramp([(0, BLACK), (1, BLACK), (10, (2, 12, 5)), (24, (10, 28, 14)), (32, (27, 31, 28)),
                (38, (28, 44, 32)), (48, (36, 54, 40)), (56, (44, 60, 48)), (63, (55, 63, 57))])
        + [BLACK] * 63 + [WHITE])


def flatten(entries):
    assert len(entries) == 256
    return [c for e in entries for c in e]


PALETTES = {"title": flatten(TITLE), "cool": flatten(COOL), "warm": flatten(WARM)}
