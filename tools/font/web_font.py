#!/usr/bin/env python3
"""Makes the page's web font from the text mode's character generator,
host/screen/font_cp437.cpp: a TrueType font whose glyphs are the 8x16
pixels as squares (rows of lit pixels, joined down where they repeat), the
256 characters of code page 437 under their Unicode code points, one cell
8 wide and 16 high.

    tools/font/web_font.py host/screen/font_cp437.cpp OUT.ttf
"""
import pathlib
import re
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_font import cp437_char  # noqa: E402

FAMILY = "Orrow 8x16"
PIXEL = 8                # font units a pixel
UNITS_PER_EM = 16 * PIXEL
BASELINE = 12            # rows above the baseline
ADVANCE = 8 * PIXEL


def read_glyphs(cpp_text):
    rows = re.findall(r"^\s*\{((?:0x[0-9A-Fa-f]{2},?\s*){16})\},", cpp_text, re.M)
    glyphs = [[int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", row)] for row in rows]
    if len(glyphs) != 256:
        raise ValueError(f"{len(glyphs)} glyphs, not 256")
    return glyphs


def rectangles(glyph):
    """The lit pixels as rectangles (x0, row0, x1, row1), rows top down."""
    open_runs, done = {}, []
    for row in range(17):
        bits = glyph[row] if row < 16 else 0
        runs, x = [], 0
        while x < 8:
            if bits & (0x80 >> x):
                start = x
                while x < 8 and bits & (0x80 >> x):
                    x += 1
                runs.append((start, x))
            else:
                x += 1
        still = {}
        for run in runs:
            still[run] = open_runs.pop(run, row)
        done += [(x0, top, x1, row) for (x0, x1), top in open_runs.items()]
        open_runs = still
    return done


def glyph_data(glyph):
    rects = rectangles(glyph)
    if not rects:
        return b"", 0, 0
    points, ends = [], []
    for x0, top, x1, bottom in rects:
        y_top, y_bottom = (BASELINE - top) * PIXEL, (BASELINE - bottom) * PIXEL
        x0, x1 = x0 * PIXEL, x1 * PIXEL
        points += [(x0, y_bottom), (x0, y_top), (x1, y_top), (x1, y_bottom)]  # clockwise
        ends.append(len(points) - 1)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    flags, xb, yb = bytearray(), bytearray(), bytearray()
    px = py = 0
    for x, y in points:
        flag = 1
        for delta, short, positive, out in ((x - px, 0x02, 0x10, xb), (y - py, 0x04, 0x20, yb)):
            if delta == 0:
                flag |= positive
            elif abs(delta) < 256:
                flag |= short | (positive if delta > 0 else 0)
                out.append(abs(delta))
            else:
                raise ValueError("a glyph larger than its cell")
        flags.append(flag)
        px, py = x, y
    data = struct.pack(">hhhhh", len(rects), min(xs), min(ys), max(xs), max(ys))
    data += struct.pack(f">{len(ends)}H", *ends) + struct.pack(">H", 0) + flags + xb + yb
    return data + b"\0" * (-len(data) % 4), len(points), len(rects)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def name_table():
    names = {1: FAMILY, 2: "Regular", 3: FAMILY + " Regular", 4: FAMILY, 5: "Version 1.0", 6: "Orrow8x16-Regular"}
    records, strings = b"", b""
    for name_id, text in names.items():
        encoded = text.encode("utf-16-be")
        records += struct.pack(">6H", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">3H", 0, len(names), 6 + len(records)) + records + strings


def cmap_table(codes):
    """Format 4, one segment a character: {code point: glyph index}."""
    pairs = sorted(codes.items()) + [(0xFFFF, 0)]
    n = len(pairs)
    search = 2 ** (n.bit_length() - 1)
    sub = struct.pack(">7H", 4, 16 + 8 * n, 0, 2 * n, 2 * search, search.bit_length() - 1, 2 * n - 2 * search)
    sub += struct.pack(f">{n}H", *[c for c, _ in pairs]) + b"\0\0"
    sub += struct.pack(f">{n}H", *[c for c, _ in pairs])
    sub += struct.pack(f">{n}H", *[(g - c) & 0xFFFF if c != 0xFFFF else 1 for c, g in pairs])
    sub += struct.pack(f">{n}H", *[0] * n)
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def build(glyphs):
    glyf, loca, codes = b"", [0], {}
    max_points = max_contours = 0
    bounds = []
    for code in range(-1, 256):  # glyph 0 is .notdef, empty
        data, points, contours = glyph_data(glyphs[code]) if code >= 0 else (b"", 0, 0)
        if code >= 0:
            codes.setdefault(ord(cp437_char(code)), code + 1)
        glyf += data
        loca.append(len(glyf))
        max_points, max_contours = max(max_points, points), max(max_contours, contours)
        bounds.append(struct.unpack(">hhhh", data[2:10]) if data else (0, 0, 0, 0))
    count = len(loca) - 1
    ascent, descent = BASELINE * PIXEL, (16 - BASELINE) * PIXEL
    tables = {
        "OS/2": struct.pack(">HhHHHhhhhhhhhhhh10s4I4sHHHhhhHH2IhhHHH", 4, ADVANCE, 400, 5, 0,
                            4 * PIXEL, 4 * PIXEL, 0, 2 * PIXEL, 4 * PIXEL, 4 * PIXEL, 0, 6 * PIXEL, PIXEL,
                            5 * PIXEL, 0, bytes([2, 11, 6, 9, 0, 0, 0, 0, 0, 0]), 1, 0, 0, 0, b"NONE",
                            0xC0, min(codes), max(codes), ascent, -descent, 0, ascent, descent, 1, 0,
                            7 * PIXEL, 9 * PIXEL, 0, 0x20, 1),
        "cmap": cmap_table(codes),
        "glyf": glyf,
        "head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, UNITS_PER_EM, 0, 0,
                            0, -descent, ADVANCE, ascent, 0, 8, 2, 1, 0),
        "hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, ascent, -descent, 0, ADVANCE, 0, 0, ADVANCE, 1, 0, 0,
                            0, 0, 0, 0, 0, count),
        "hmtx": b"".join(struct.pack(">Hh", ADVANCE, b[0]) for b in bounds),
        "loca": struct.pack(f">{len(loca)}I", *loca),
        "maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, count, max_points, max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0,
                            0, 0),
        "name": name_table(),
        "post": struct.pack(">IIhhIIIII", 0x30000, 0, -2 * PIXEL, PIXEL, 1, 0, 0, 0, 0),
    }
    n = len(tables)
    search = 2 ** (n.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x10000, n, 16 * search, search.bit_length() - 1, 16 * n - 16 * search)
    offset = len(header) + 16 * n
    directory, body = b"", b""
    for tag in sorted(tables):
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode(), checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = struct.unpack_from(">I", directory, 16 * sorted(tables).index("head") + 8)[0]
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    font = build(read_glyphs(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")))
    out = pathlib.Path(sys.argv[2])
    partial = out.with_name(out.name + ".part")
    partial.write_bytes(font)
    partial.replace(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
