#!/usr/bin/env python3
"""Figures of the art, measured on the show's own screenshots (velkorin in
virtual time, headless):

- formation: the hue spread of the lit, coloured object pixels (the arc that
  holds the middle 95 % of them, and the share outside 195-225 degrees);
- credits: the brightness of the name plates (Rec. 601 luma, 0-255), at the
  moments when the two bodies stand above and below the centre;
- speckle of the bump-mapped cubes per scene: the share of cube pixels whose
  shade differs by more than 4 from all four neighbours;
- centre-piece: the share of its object pixels that are near black (luma
  below 24 of 255);
- finale: the closest pair of the monogram's cubes (from the generated
  positions).

    python3 tools/art_figures.py [build/default/host/velkorin]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tools.art import monogram  # noqa: E402
from tools.screenshots import take_screenshots  # noqa: E402

# Scene starts in virtual ms from the first order (4,800 ms an order).
FORMATION, CENTRE_PIECE, CLUSTER, CREDITS, FINALE = 24_000, 76_800, 115_200, 144_000, 177_600
VIEW_ROWS = range(16, 184)
NEAR_BLACK = 24
SPECKLE_STEP = 4

SHOTS = {
    "formation": [FORMATION + t for t in range(500, 46_000, 500)],
    # the descent, the light sweep, the tumble and the ripple; not the flash
    "centre-piece": [CENTRE_PIECE + t for t in range(1_000, 35_500, 500) if not 19_000 <= t <= 19_500],
    "cluster": [CLUSTER + t for t in range(6_500, 20_800, 500)],
    "credits": [CREDITS + t for t in range(3_500, 30_000, 500)],
    # the bodies circle once every 8,192 ms: above and below the centre at
    # multiples of 4,096 ms, clear of the name plate's rows
    "plates": [CREDITS + 4_096 * k + d for k in range(1, 8) for d in (-256, -128, 0, 128, 256)],
    "finale": [FINALE + t for t in range(2_900, 4_480, 250)],
}


def luma(plte, index):
    r, g, b = plte[3 * index:3 * index + 3]
    return 0.299 * r + 0.587 * g + 0.114 * b


def hue(plte, index):
    """Hue in degrees, or None for a dark or grey colour."""
    r, g, b = (c / 255 for c in plte[3 * index:3 * index + 3])
    high, low = max(r, g, b), min(r, g, b)
    if high < 0.25 or high - low < 0.12:
        return None
    d = high - low
    if high == r:
        h = ((g - b) / d) % 6
    elif high == g:
        h = (b - r) / d + 2
    else:
        h = (r - g) / d + 4
    return 60 * h


def hue_spread(hues):
    """The arc (degrees) that holds the middle 95 % of the hues, cut where the
    circle has its widest empty gap."""
    if not hues:
        return 0.0
    bins = [0] * 360
    for h in hues:
        bins[int(h) % 360] += 1
    # start just after the widest run of empty bins
    best_len, best_end, run = -1, 0, 0
    for k in range(720):
        if bins[k % 360] == 0:
            run += 1
            if run > best_len:
                best_len, best_end = run, k % 360
        else:
            run = 0
    start = (best_end + 1) % 360
    unwrapped = sorted((h - start) % 360 for h in hues)
    n = len(unwrapped)
    return unwrapped[min(n - 1, int(0.975 * n))] - unwrapped[int(0.025 * n)]


def band_colour(row):
    return 15 - (row - 16) // 12


def formation_figures(shots):
    hues = []
    for _, rows, plte in shots:
        for y in VIEW_ROWS:
            band = band_colour(y)
            for i in rows[y]:
                if i != band and i != 255:
                    h = hue(plte, i)
                    if h is not None:
                        hues.append(h)
    outside = sum(1 for h in hues if not 195 <= h <= 225)
    return hue_spread(hues), 100.0 * outside / max(1, len(hues))


def plate_brightness(shots):
    values = []
    for _, rows, plte in shots:
        for y in range(70, 131):
            for i in rows[y]:
                if i not in (0, 255) and not 128 <= i <= 191:
                    values.append(luma(plte, i))
    values.sort()
    if not values:
        return 0.0, 0.0, 0.0
    n = len(values)
    return sum(values) / n, values[n // 10], values[9 * n // 10]


def speckle(shots, is_cube):
    cube = speck = 0
    for _, rows, _ in shots:
        for y in range(VIEW_ROWS.start + 1, VIEW_ROWS.stop - 1):
            row, up, down = rows[y], rows[y - 1], rows[y + 1]
            for x in range(1, 319):
                i = row[x]
                if not is_cube(i):
                    continue
                base = i & 0xC0
                around = (row[x - 1], row[x + 1], up[x], down[x])
                if any(not is_cube(n) or n & 0xC0 != base for n in around):
                    continue
                cube += 1
                if all(abs((n & 63) - (i & 63)) > SPECKLE_STEP for n in around):
                    speck += 1
    return 100.0 * speck / max(1, cube)


def near_black_share(shots):
    objects = dark = 0
    for _, rows, plte in shots:
        for y in VIEW_ROWS:
            for i in rows[y]:
                if i == 0 or i >= 192:  # background; the satellite and the white line
                    continue
                objects += 1
                dark += luma(plte, i) < NEAR_BLACK
    return 100.0 * dark / max(1, objects)


def closest_pair():
    p = monogram.finale_positions()
    return min(math.dist(a[:2], b[:2]) for k, a in enumerate(p) for b in p[k + 1:])


def take_shots(velkorin):
    pictures = take_screenshots(velkorin, [t for ts in SHOTS.values() for t in ts])
    return {scene: [(t, pictures[t][2], pictures[t][3]) for t in ts] for scene, ts in SHOTS.items()}


def main():
    velkorin = sys.argv[1] if len(sys.argv) > 1 else "build/default/host/velkorin"
    shots = take_shots(velkorin)
    spread, outside = formation_figures(shots["formation"])
    mean, low, high = plate_brightness(shots["plates"])
    print(f"formation hue spread: {spread:.1f} degrees ({outside:.1f} % of lit object pixels outside 195-225)")
    print(f"name-plate brightness: mean {mean:.0f}, 10-90 % {low:.0f}-{high:.0f} (of 255)")
    for scene, test in (("cluster", lambda i: i not in (0, 255)), ("credits", lambda i: 128 <= i <= 191),
                        ("finale", lambda i: 128 <= i <= 191)):
        print(f"speckle, {scene}: {speckle(shots[scene], test):.1f} % of cube pixels")
    print(f"centre-piece near-black object pixels: {near_black_share(shots['centre-piece']):.1f} %")
    print(f"monogram closest pair: {closest_pair():.1f} units")


if __name__ == "__main__":
    main()
