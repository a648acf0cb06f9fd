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

and, over every 70 fps frame of a scene:

- formation: the share of coloured object pixels outside 180-240 degrees of
  hue; the pixels where a tint's OR lands in a ramp that a model of the
  formation is based in (other than the tint's own); the glass fins over
  the sky bands against the bands;
- formation, centre-piece and credits: the share of object pixels in the
  top quarter of their ramp (entries 48-63) and their mean brightness;
- title, orders 0-1: the pixels beside the posterized lettering at the
  lettering's own level (where a letter runs into the object);
- cube cluster: the mean saturation of its object pixels and the frames
  where more than 0.2 % of the view's pixels flip and flip back;
- centre-piece: the half-second shots that show the satellite and its
  largest size; the emblem plate's peak brightness.

    python3 tools/art_figures.py [build/default/host/velkorin]
"""
import math
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tools.art import lettering, models, monogram  # noqa: E402
from tools.screenshots import take_screenshots  # noqa: E402

# Scene starts in virtual ms from the first order (4,800 ms an order).
FORMATION, CENTRE_PIECE, CLUSTER, CREDITS, FINALE = 24_000, 76_800, 115_200, 144_000, 177_600
VIEW_ROWS = range(16, 184)
VIEW_PIXELS = 320 * len(VIEW_ROWS)
REFRESH_HZ = 70
ORDER_MS = 4_800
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


def every_frame(velkorin, start, end, chunk=360):
    """(ms, rows, PLTE) of every 70 fps frame from start to end (virtual ms)."""
    times = [k * 1000 // REFRESH_HZ + 1 for k in range(start * REFRESH_HZ // 1000, end * REFRESH_HZ // 1000)]
    times = [t for t in times if start <= t < end]
    for k in range(0, len(times), chunk):
        pictures = take_screenshots(velkorin, times[k:k + chunk])
        for t in times[k:k + chunk]:
            yield t, pictures[t][2], pictures[t][3]


def saturation(plte, index):
    r, g, b = plte[3 * index:3 * index + 3]
    high = max(r, g, b)
    return (high - min(r, g, b)) / high if high else 0.0


def view_histogram(rows, skip_band):
    """Index counts over the view, the sky bands left out where skip_band."""
    counts = Counter()
    for y in VIEW_ROWS:
        counts.update(rows[y])
        if skip_band:
            counts[band_colour(y)] -= rows[y].count(band_colour(y))
    return counts


def formation_ramps():
    """The ramps (0-3) the formation's models are based in, and the tints
    (fins 0x40, vanes 0x80) with the ramps their ORs reach."""
    built = models.build_models()
    based = {f[3] >> 6 for n in (1, 2, 3, 6, 8) for f in built[n].faces}
    reached = {}
    for tint in (0x40, 0x80):
        under = {r << 6 for r in based} | {0x40, 0x80, 0xC0}  # the models, the sky, other tints
        reached[tint] = {((u | tint) >> 6) for u in under}
    return based, reached


def foreign_ramps():
    """Ramps a tint's OR reaches that are some formation model's own ramp
    (and not the tint's): a pixel there takes another model's colours."""
    based, reached = formation_ramps()
    return sorted({r for tint, rs in reached.items() for r in rs if r in based and r != tint >> 6})


class Tally:
    def __init__(self):
        self.pixels = self.frames = self.total = 0

    def add(self, count, total=1):
        self.pixels += count
        self.frames += count > 0
        self.total += total

    def share(self):
        return 100.0 * self.pixels / max(1, self.total)


def formation_every_frame(velkorin):
    foreign = foreign_ramps()
    coloured = outside = 0
    landed = Tally()
    top = Tally()
    lum = 0.0
    fins = fin_lum = band_lum = 0.0
    frames = 0
    for _, rows, plte in every_frame(velkorin, FORMATION, FORMATION + 46_000):
        frames += 1
        counts = view_histogram(rows, skip_band=True)
        counts.pop(255, None)
        counts.pop(0, None)
        for i, n in counts.items():
            if n <= 0:
                continue
            h = hue(plte, i)
            if h is not None:
                coloured += n
                outside += n * (not 180 <= h <= 240)
            lum += n * luma(plte, i)
        objects = sum(n for n in counts.values() if n > 0)
        top.add(sum(n for i, n in counts.items() if n > 0 and i & 63 >= 48), objects)
        landed.add(sum(n for i, n in counts.items() if n > 0 and i != 255 and i >> 6 in foreign))
        for y in VIEW_ROWS:
            band = band_colour(y)
            n = rows[y].count(64 | band)  # a fin over the sky
            if n:
                fins += n
                fin_lum += n * luma(plte, 64 | band)
                band_lum += n * luma(plte, band)
    return {
        "frames": frames,
        "outside": 100.0 * outside / max(1, coloured),
        "foreign": foreign, "landed": landed,
        "top": top, "mean luma": lum / max(1, top.total),
        "fin ratio": fin_lum / band_lum if band_lum else 0.0, "fin luma": fin_lum / max(1, fins),
        "band luma": band_lum / max(1, fins),
    }


def ramp_figures(velkorin, start, end, skip=lambda t: False):
    """Top-quarter share and mean brightness of the object pixels (not black,
    not white) on a black background."""
    top = Tally()
    lum = 0.0
    for t, rows, plte in every_frame(velkorin, start, end):
        if skip(t):
            continue
        counts = view_histogram(rows, skip_band=False)
        counts.pop(0, None)
        counts.pop(255, None)
        objects = sum(counts.values())
        top.add(sum(n for i, n in counts.items() if i & 63 >= 48), objects)
        lum += sum(n * luma(plte, i) for i, n in counts.items())
    return top, lum / max(1, top.total)


def lettering_merges(velkorin):
    """Orders 0-1, posterized: pixels next to QUORVANE's letters at the
    letters' own level (255 shows as 48), and the frames that have any."""
    bitmap, width, height = lettering.overlays()["title_lettering_1"]
    mask = {(87 + y, 64 + x) for y in range(height) for x in range(width) if bitmap[y * width + x]}
    edge = {(y + dy, x + dx) for y, x in mask for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0))} - mask
    merged = Tally()
    for _, rows, _ in every_frame(velkorin, 600, 2 * ORDER_MS):
        merged.add(sum(1 for y, x in edge if rows[y][x] == 48))
    return merged


def cluster_every_frame(velkorin):
    sat = 0.0
    objects = 0
    flips = Tally()
    back = []
    for _, rows, plte in every_frame(velkorin, CLUSTER, CLUSTER + 6 * ORDER_MS):
        counts = view_histogram(rows, skip_band=False)
        counts.pop(0, None)
        counts.pop(255, None)
        objects += sum(counts.values())
        sat += sum(n * saturation(plte, i) for i, n in counts.items())
        frame = b"".join(rows[y] for y in VIEW_ROWS)
        back.append(frame)
        if len(back) == 3:
            a, b, c = back
            flips.add(sum(1 for p, q, r in zip(a, b, c) if p == r != q) > VIEW_PIXELS // 500)
            back.pop(0)
    return sat / max(1, objects), flips


def satellite_and_plate(velkorin):
    shots = take_screenshots(velkorin, SHOTS["centre-piece"])
    sizes = []
    for t in SHOTS["centre-piece"]:
        rows = shots[t][2]
        sizes.append(sum(1 for y in VIEW_ROWS for i in rows[y] if 192 <= i < 255))
    plate = 0.0
    for _, rows, plte in every_frame(velkorin, 112_700, 114_300):
        for i in set(b for y in VIEW_ROWS for b in rows[y]):
            if 128 <= i <= 191:
                plate = max(plate, luma(plte, i))
    return sizes, plate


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

    f = formation_every_frame(velkorin)
    print(f"formation, every frame ({f['frames']}): {f['outside']:.1f} % of coloured object pixels outside "
          f"180-240 degrees")
    print(f"formation: tints landing in a model's ramp {f['foreign'] or 'none'}: {f['landed'].pixels} pixels "
          f"in {f['landed'].frames} frames")
    print(f"formation: glass fins over the bands {f['fin luma']:.1f}, the bands under them {f['band luma']:.1f} "
          f"(of 255): {f['fin ratio']:.2f} x")
    print(f"formation: top quarter {f['top'].share():.1f} % of object pixels, mean brightness "
          f"{f['mean luma']:.0f} (of 255)")
    flash = range(CENTRE_PIECE + 19_000, CENTRE_PIECE + 19_400)
    for name, (start, end, skip) in {"centre-piece": (CENTRE_PIECE, CENTRE_PIECE + 35_500, lambda t: t in flash),
                                     "credits": (CREDITS, CREDITS + 30_000, lambda t: False)}.items():
        top, mean = ramp_figures(velkorin, start, end, skip)
        print(f"{name}: top quarter {top.share():.1f} % of object pixels, mean brightness {mean:.0f} (of 255)")
    merged = lettering_merges(velkorin)
    print(f"title, orders 0-1: {merged.pixels} pixels beside the letters at their level, in {merged.frames} "
          f"of {merged.total} frames")
    sat, flips = cluster_every_frame(velkorin)
    print(f"cluster: mean object saturation {sat:.2f}; {flips.pixels} of {flips.total} frames with more than "
          f"0.2 % flip-back pixels")
    sizes, plate = satellite_and_plate(velkorin)
    seen = sum(1 for n in sizes if n > 0)
    print(f"centre-piece: satellite in {seen} of {len(sizes)} half-second shots, at most {max(sizes)} pixels; "
          f"emblem plate peak brightness {plate:.0f} (of 255)")


if __name__ == "__main__":
    main()
