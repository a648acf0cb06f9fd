#!/usr/bin/env python3
"""Converts the 8x16 VGA console fonts of Debian's console-setup-linux into
host/font_cp437.cpp: the 256 glyphs of code page 437, found through each
font's unicode table. No single font of the package holds the whole code
page, so glyphs come from the first of several fonts of the same design
(all made from u_vga16.bdf) that has them.

    tools/font/make_font.py [--font X.psf.gz ...] [--out host/font_cp437.cpp]
    tools/font/make_font.py --check      # coverage of every 8x16 font installed
"""
import argparse
import gzip
import pathlib
import struct
import sys

FONT_DIR = pathlib.Path("/usr/share/consolefonts")
# FullGreek has the Greek and mathematical row E0h-EFh; Uni2 the accented
# Latin letters it lacks.
DEFAULT_FONTS = ["FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz"]
REPO = pathlib.Path(__file__).resolve().parents[2]

# What the PC's character generator shows for codes 00h-1Fh and 7Fh; the
# rest of the code page is Python's cp437 codec. 00h and FFh are blank.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code):
    if code < 0x20:
        return LOW_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


# Glyphs a font may hold under a near spelling of the same character.
ALTERNATIVES = {
    "µ": ["μ"], "ß": ["β"], "Ω": ["Ω"], "∅": ["φ", "ϕ"], "ε": ["∈"],
    "·": ["∙"], "∙": ["·"], "Σ": ["∑"], "▬": ["■"], "►": ["▶"], "◄": ["◀"],
}


def read_psf(data):
    """Returns (glyph bytes list, height, {char: glyph index})."""
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height: 4 + (i + 1) * height] for i in range(count)]
        table = {}
        if mode & 2:
            pos = 4 + count * height
            for index in range(count):
                in_sequence = False  # after FFFEh: combining sequences, not single characters
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        table.setdefault(chr(value), index)
        return glyphs, height, 8, table
    magic, _version, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        raise ValueError("not a PSF font")
    glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
    table = {}
    if flags & 1:
        pos = header + count * size
        for index in range(count):
            entry = bytearray()
            while data[pos] != 0xFF:
                entry.append(data[pos])
                pos += 1
            pos += 1
            for part in entry.split(b"\xfe")[:1]:
                for ch in part.decode("utf-8"):
                    table.setdefault(ch, index)
    return glyphs, height, width, table


def load(path):
    raw = pathlib.Path(path).read_bytes()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    return read_psf(raw)


def cp437_glyphs(paths):
    """Returns (256 glyphs of 16 bytes, list of codes no font has)."""
    fonts = []
    for path in paths:
        glyphs, height, width, table = load(path)
        if height != 16 or width != 8:
            raise ValueError(f"{path}: {width}x{height}, not 8x16")
        fonts.append((glyphs, table))
    out, missing = [], []
    for code in range(256):
        ch = cp437_char(code)
        if code in (0x00, 0x20, 0xFF):
            out.append(bytes(16))
            continue
        glyph = None
        for spelling in [ch] + ALTERNATIVES.get(ch, []):
            for glyphs, table in fonts:
                if glyph is None and spelling in table:
                    glyph = bytes(glyphs[table[spelling]])
        if glyph is None:
            missing.append(code)
            glyph = bytes(16)
        out.append(glyph)
    return out, missing


def check():
    for path in sorted(FONT_DIR.glob("*.psf.gz")):
        try:
            _, missing = cp437_glyphs([path])
        except ValueError:
            continue
        print(f"{len(missing):3d} missing  {path.name}  {' '.join(f'{c:02X}' for c in missing[:12])}")


def write_cpp(path, font_paths, glyphs):
    names = " and ".join(p.name for p in font_paths)
    lines = [
        "// The code page 437 character generator of the text mode: 256 glyphs of",
        "// 8 x 16 pixels, one byte a row, bit 7 the leftmost pixel.",
        "// Made by tools/font/make_font.py from Debian's console-setup-linux",
        f"// fonts {names}.",
        "// Their source, u_vga16.bdf, is Copyright (c) 2000, 2001 Dmitry",
        "// Bolkhovityanov, under a permissive X11-style licence (use, copy, modify,",
        "// distribute, with the copyright and permission notice kept); the package",
        "// states its console fonts are in the public domain. Do not edit by hand.",
        '#include "host/font_cp437.h"',
        "",
        "const std::array<std::array<std::uint8_t, FONT_HEIGHT>, 256> font_cp437 = {{",
    ]
    for code, glyph in enumerate(glyphs):
        ch = cp437_char(code)
        label = f"{code:02X}" + (f" {ch}" if ch.isprintable() and ch != " " and ch != "\\" else "")
        row = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"    {{{row}}},  // {label}")
    lines.append("}};")
    pathlib.Path(path).write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", action="append", help="PSF font, repeatable, earlier first (default: %s)" % ", ".join(DEFAULT_FONTS))
    parser.add_argument("--out", default=str(REPO / "host" / "font_cp437.cpp"))
    parser.add_argument("--check", action="store_true", help="list the coverage of every installed font")
    args = parser.parse_args()
    if args.check:
        check()
        return 0
    font_paths = [pathlib.Path(f) for f in args.font] if args.font else [FONT_DIR / f for f in DEFAULT_FONTS]
    absent = [str(p) for p in font_paths if not p.exists()]
    if absent:
        print(f"make_font: {', '.join(absent)} not found; apt-get install console-setup-linux", file=sys.stderr)
        return 1
    glyphs, missing = cp437_glyphs(font_paths)
    if missing:
        print(f"make_font: no font has {' '.join(f'{c:02X}' for c in missing)}", file=sys.stderr)
        return 1
    write_cpp(args.out, font_paths, glyphs)
    print(f"make_font: wrote {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
