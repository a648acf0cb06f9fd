"""Minimal PNG reading and writing (standard library only) for the tools:
RGB previews, and 8-bit indexed pictures whose palette is kept."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _write(path, width, height, colour_type, raw_rows, palette=None):
    raw = b"".join(b"\0" + bytes(row) for row in raw_rows)
    png = SIGNATURE + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette is not None:
        png += _chunk(b"PLTE", bytes(palette))
    png += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_png(path, width, height, rgb_rows):
    """rgb_rows: height rows of width (r, g, b) tuples, 8-bit."""
    _write(path, width, height, 2, (bytes(c for pixel in row for c in pixel) for row in rgb_rows))


def write_indexed_png(path, width, height, index_rows, palette):
    """index_rows: height rows of width palette indices; palette: the PLTE bytes."""
    _write(path, width, height, 3, index_rows, palette)


def read_indexed_png(path):
    """Width, height, rows of palette indices and the PLTE bytes of an 8-bit indexed PNG."""
    data = open(path, "rb").read()
    idat, plte, width, height = b"", b"", 0, 0
    pos = len(SIGNATURE)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif tag == b"PLTE":
            plte = body
        elif tag == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, previous, i = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + width])
        i += 1 + width
        for x in range(width):  # undo the row filter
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
