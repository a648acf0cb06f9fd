#!/usr/bin/env python3
"""The page's poster and icon from a frame the show drew (title.frame,
written by velkorin_poster: width and height as 16-bit little-endian, the
768-byte palette, the palette indices): poster.png, the frame as it is, and
favicon.png, a square of it (the title's first letter), both indexed with the frame's
palette.

    tools/web_art.py title.frame OUT_DIR
"""
import os
import pathlib
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tools.art.png import write_indexed_png  # noqa: E402

ICON = 32
ICON_STEP = 1          # frame pixels an icon pixel
ICON_AT = (55, 86)     # the square's top left in the frame: the title's O
ICON_LETTER_END = 84   # the first column past the O (the R, left out: the row's background instead)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    data = pathlib.Path(sys.argv[1]).read_bytes()
    width, height = struct.unpack_from("<HH", data)
    palette, pixels = data[4:772], data[772:]
    if len(pixels) != width * height:
        print(f"web_art: {sys.argv[1]}: {len(pixels)} pixels, not {width} x {height}", file=sys.stderr)
        return 1
    rows = [pixels[y * width:(y + 1) * width] for y in range(height)]
    out = pathlib.Path(sys.argv[2])
    write_indexed_png(out / "poster.png", width, height, rows, palette)
    x0, y0 = ICON_AT
    icon = []
    for y in range(ICON):
        row = rows[y0 + y * ICON_STEP]
        icon.append(bytes(row[x0 + x * ICON_STEP] if x0 + x * ICON_STEP < ICON_LETTER_END else row[x0]
                          for x in range(ICON)))
    write_indexed_png(out / "favicon.png", ICON, ICON, icon, palette)
    return 0


if __name__ == "__main__":
    sys.exit(main())
