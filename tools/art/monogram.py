"""The finale's monogram: the group's initials Q and V in sixteen cubes,
in the plane z = -200 (y grows downward).

A spinning cube of half-size 20 sweeps a disc about 57 units across, and
the box the monogram must fill (x -130 to 150, y -75 to 75) is too small
for sixteen such discs drawn as two letters; the cubes are spread as far
apart as the letters allow (at least 50 units): a Q of ten round an oval
with its tail running out to the lower right, and a V of five."""

DEPTH = -200

Q_OVAL = [(18, 43), (-21, 75), (-71, 74), (-116, 52), (-130, 4), (-122, -46), (-81, -75), (-31, -75),
          (14, -52), (32, -5)]
Q_TAIL = [(59, 72)]
V = [(60, -75), (81, 6), (109, 75), (132, 2), (150, -69)]


def finale_positions():
    cubes = Q_OVAL + Q_TAIL + V
    assert len(cubes) == 16
    return [(x, y, DEPTH) for x, y in cubes]
