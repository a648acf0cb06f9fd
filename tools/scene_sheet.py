#!/usr/bin/env python3
"""A contact sheet of the whole show: screenshots of every scene, taken by
velkorin headless in virtual time, four to a row in the order of the show,
each 320 x 200 as the machine drew it (title, formation, centre-piece,
cube cluster, credits, finale). For looking at the art before and after a
change.

    python3 tools/scene_sheet.py OUT.png [build/default/host/velkorin]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tools.art.png import write_png  # noqa: E402
from tools.screenshots import take_screenshots  # noqa: E402

TIMES = [  # virtual ms, by scene
    3_000, 11_000, 17_500, 22_000,                                    # title
    26_000, 34_000, 40_000, 48_000, 56_000, 62_000, 66_500, 70_500,   # formation
    80_000, 86_000, 92_000, 100_000, 108_000, 113_500,                # centre-piece
    118_000, 125_000, 132_000, 140_000,                               # cube cluster
    146_000, 150_000, 160_000, 170_000,                               # credits
    179_000, 181_600,                                                 # finale
]
COLUMNS = 4
W, H = 320, 200


def main():
    out = sys.argv[1]
    velkorin = sys.argv[2] if len(sys.argv) > 2 else "build/default/host/velkorin"
    rows_of_sheet = (len(TIMES) + COLUMNS - 1) // COLUMNS
    sheet = [[(0, 0, 0)] * (COLUMNS * W) for _ in range(rows_of_sheet * H)]
    shots = take_screenshots(velkorin, TIMES)
    for n, t in enumerate(TIMES):
        _, _, rows, plte = shots[t]
        colours = [tuple(plte[3 * i:3 * i + 3]) for i in range(len(plte) // 3)]
        x0, y0 = (n % COLUMNS) * W, (n // COLUMNS) * H
        for y, row in enumerate(rows):
            sheet[y0 + y][x0:x0 + W] = [colours[i] for i in row]
    write_png(out, COLUMNS * W, rows_of_sheet * H, sheet)
    print(out)


if __name__ == "__main__":
    main()
