#!/usr/bin/env python3
"""Pictures of the show for the README.

Runs velkorin headless in virtual time, takes indexed screenshots at chosen
moments and scales each up with nearest neighbour to 960 x 720, so the
320 x 200 picture shows at the 4:3 of the monitor it was made for (pixels
1 : 1.2). The palette stays the DAC's; the output is indexed as well.

    python3 tools/show_pictures.py [build/default/host/velkorin] [docs]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tools.art.png import write_indexed_png  # noqa: E402
from tools.screenshots import take_screenshots  # noqa: E402

SHOTS = [  # (virtual ms, file name)
    (17_000, "show-title.png"),
    (58_000, "show-formation.png"),
    (86_000, "show-centrepiece.png"),
    (130_000, "show-cluster.png"),
    (150_000, "show-credits.png"),
]
OUT_W, OUT_H = 960, 720


def scale_nearest(width, height, rows):
    columns = [x * width // OUT_W for x in range(OUT_W)]
    return [bytes(rows[y * height // OUT_H][c] for c in columns) for y in range(OUT_H)]


def main():
    velkorin = sys.argv[1] if len(sys.argv) > 1 else "build/default/host/velkorin"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "docs"
    os.makedirs(out_dir, exist_ok=True)
    shots = take_screenshots(velkorin, [t for t, _ in SHOTS])
    for t, name in SHOTS:
        width, height, rows, plte = shots[t]
        write_indexed_png(os.path.join(out_dir, name), OUT_W, OUT_H, scale_nearest(width, height, rows), plte)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
