"""The finale's monogram: the group's initials Q and V in sixteen cubes,
in the plane z = -200 (y grows downward)."""
import math

DEPTH = -200


def finale_positions():
    cubes = []
    # Q: an oval of eight with its tail at the lower right
    for k in range(8):
        a = 2 * math.pi * k / 8
        cubes.append((-70 + round(60 * math.cos(a)), round(-8 + 58 * math.sin(a))))
    cubes.append((-4, 75))
    # V: two arms of three meeting in a point at the bottom
    for k in range(3):
        cubes.append((30 + 20 * k, -75 + 50 * k))
        cubes.append((150 - 20 * k, -75 + 50 * k))
    cubes.append((90, 75))
    return [(x, y, DEPTH) for x, y in cubes]
