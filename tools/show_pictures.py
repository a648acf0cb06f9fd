#!/usr/bin/env python3
"""Pictures of the show for the README.

Runs velkorin headless in virtual time, takes indexed screenshots at chosen
moments and scales each up with nearest neighbour to 960 x 720, so the
320 x 200 picture shows at the 4:3 of the monitor it was made for (pixels
1 : 1.2). The palette stays the DAC's; the output is indexed as well.

    python3 tools/show_pictures.py [build/default/host/velkorin] [docs]
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SHOTS = [  # (virtual ms, file name)
    (11_000, "show-title.png"),
    (40_000, "show-formation.png"),
    (86_000, "show-centrepiece.png"),
    (130_000, "show-cluster.png"),
    (150_000, "show-credits.png"),
]
OUT_W, OUT_H = 960, 720


def chunks(data):
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length


def read_indexed(path):
    """Width, height, rows of palette indices and the PLTE bytes of an 8-bit indexed PNG."""
    data = open(path, "rb").read()
    idat, plte, width, height = b"", b"", 0, 0
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, previous, i = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + width])
        i += 1 + width
        for x in range(width):
            a = line[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, plte


def write_indexed(path, width, height, rows, plte):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scale_nearest(width, height, rows):
    columns = [x * width // OUT_W for x in range(OUT_W)]
    return [bytes(rows[y * height // OUT_H][c] for c in columns) for y in range(OUT_H)]


def main():
    velkorin = sys.argv[1] if len(sys.argv) > 1 else "build/default/host/velkorin"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "docs"
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as shots:
        times = ",".join(str(t) for t, _ in SHOTS)
        subprocess.run([velkorin, "--display", "none", "--virtual-time", "--screenshot", times,
                        "--screenshot-dir", shots], check=True, stdout=subprocess.DEVNULL)
        for t, name in SHOTS:
            width, height, rows, plte = read_indexed(os.path.join(shots, f"frame-{t}.png"))
            write_indexed(os.path.join(out_dir, name), OUT_W, OUT_H, scale_nearest(width, height, rows), plte)
            print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
