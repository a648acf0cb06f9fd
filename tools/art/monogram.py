"""The finale's monogram: the group's initials Q and V in sixteen cubes,
in the plane z = -200 (y grows downward).

A spinning cube of half-size 20 sweeps a disc about 57 units across, but
the box the monogram must fill (x -130 to 150, y -75 to 75) cannot hold two
letters of sixteen such discs: a V of seven needs arms 171 units long, and
beside a V of five the Q has no room for eleven. The letters are kept
plain instead, a gap between them, and the cubes spread as far apart as
that allows (at least 49 units): a Q of ten round an oval with its tail
running out to the lower right, and a V of five."""

DEPTH = -200

Q_OVAL = [(31, 8), (10, 53), (-34, 75), (-84, 73), (-123, 42), (-130, -7), (-112, -53), (-68, -75), (-18, -73),
          (19, -40)]
Q_TAIL = [(57, 68)]
V = [(60, -73), (81, 2), (106, 75), (131, -3), (150, -75)]


def finale_positions():
    cubes = Q_OVAL + Q_TAIL + V
    assert len(cubes) == 16
    return [(x, y, DEPTH) for x, y in cubes]
