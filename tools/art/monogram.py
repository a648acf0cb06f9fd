"""The finale's monogram: the group's initials Q and V in sixteen cubes,
in the plane z = -200 (y grows downward).

A spinning cube of half-size 20 sweeps a disc about 57 units across, but
the box the monogram must fill (x -130 to 150, y -75 to 75) holds at most
twenty cubes that far apart (four rows of five), and two letters with a
counter, a notch and a gap between them leave room for fewer than sixteen.
The cubes are spread as far as the letters allow instead, at least 51
units apart: a round Q of nine, whose tail of two leaves its foot and
climbs towards the V, and a V of five."""

DEPTH = -200

Q_OVAL = [(-65, -75), (-13, -70), (18, -28), (15, 24), (-21, 62), (-72, 75), (-118, 52), (-130, -2), (-113, -56)]
Q_TAIL = [(32, 75), (66, 36)]
V = [(57, -73), (75, -20), (108, 75), (128, -9), (150, -68)]


def finale_positions():
    cubes = Q_OVAL + Q_TAIL + V
    assert len(cubes) == 16
    return [(x, y, DEPTH) for x, y in cubes]
