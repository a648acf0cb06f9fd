#!/usr/bin/env python3
"""The README's picture of the terminal front-end.

Runs velkorin --display terminal in a tmux pane of 160 x 50 cells (a tmux
server of its own), in virtual time at one frame a second so that a frame
stands still in the pane, and takes the pane's cells with their colours
(capture-pane -e) at the centre-piece, or at the start of another order.
Each cell is then drawn as a terminal would draw it, with the text mode's
own 8 x 16 font (host/screen/font_cp437.cpp): its character in the
foreground colour on the background colour, xterm's 256 colours as xterm
shows them.

    python3 tools/terminal_picture.py [VELKORIN] [OUT.png] [--colours truecolor|256] [--start-order N]

The defaults: build/default/host/velkorin, docs/terminal-centrepiece.png,
truecolor, order 17 (the centre-piece; the formation is 5 to 13).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, REPO)
from tools.art.png import write_png  # noqa: E402
from tools.font.make_font import cp437_char  # noqa: E402

COLUMNS, ROWS = 160, 50
FONT_W, FONT_H = 8, 16
START_ORDER = 17       # the centre-piece
SHOWN_AFTER_S = 4.5    # wall seconds after the start: mid-way through a frame's second
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def load_font():
    """The 256 glyphs of host/screen/font_cp437.cpp, 16 row bytes each, by character."""
    text = open(os.path.join(REPO, "host", "screen", "font_cp437.cpp"), encoding="utf-8").read()
    rows = re.findall(r"\{((?:0x[0-9A-F]{2}, ){15}0x[0-9A-F]{2})\}", text)
    if len(rows) != 256:
        raise SystemExit("terminal_picture: host/screen/font_cp437.cpp does not hold 256 glyphs")
    return {cp437_char(code): [int(b, 16) for b in row.split(", ")] for code, row in enumerate(rows)}


def xterm_rgb(n):
    """xterm's colour n of 16 to 255: the 6 x 6 x 6 cube, then 24 greys."""
    if n >= 232:
        v = 8 + 10 * (n - 232)
        return (v, v, v)
    i = n - 16
    level = [0, 95, 135, 175, 215, 255]
    return (level[i // 36], level[i // 6 % 6], level[i % 6])


def parse_capture(text):
    """Rows of (character, foreground, background) from capture-pane -p -e -N."""
    grid, fg, bg = [], (170, 170, 170), (0, 0, 0)
    for line in text.split("\n")[:ROWS]:
        cells, at = [], 0
        for m in SGR.finditer(line + "\x1b[m"):
            cells += [(c, fg, bg) for c in line[at:m.start()]]
            at = m.end()
            p = [int(x) if x else 0 for x in m.group(1).split(";")]
            i = 0
            while i < len(p):
                if p[i] == 0:
                    fg, bg = (170, 170, 170), (0, 0, 0)
                elif p[i] in (38, 48) and p[i + 1] == 2:
                    colour = tuple(p[i + 2:i + 5])
                    fg, bg = (colour, bg) if p[i] == 38 else (fg, colour)
                    i += 4
                elif p[i] in (38, 48) and p[i + 1] == 5:
                    colour = xterm_rgb(p[i + 2])
                    fg, bg = (colour, bg) if p[i] == 38 else (fg, colour)
                    i += 2
                i += 1
        grid.append((cells + [(" ", fg, bg)] * COLUMNS)[:COLUMNS])
    return grid


def capture(velkorin, colours, start_order):
    with tempfile.TemporaryDirectory() as folder:
        conf = os.path.join(folder, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        tmux = ["tmux", "-L", f"orrow-picture-{os.getpid()}", "-f", conf]
        command = [velkorin, "--display", "terminal", "--colours", colours, "--virtual-time", "--fps", "1",
                   "--order-ms", "4800", "--start-order", str(start_order)]
        subprocess.run(tmux + ["new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), "-s", "show",
                               " ".join(command)], check=True)
        try:
            time.sleep(SHOWN_AFTER_S)
            return subprocess.run(tmux + ["capture-pane", "-p", "-e", "-N", "-t", "show"], check=True,
                                  capture_output=True, text=True).stdout
        finally:
            subprocess.run(tmux + ["kill-server"], check=False)


def render(grid, font):
    out = []
    for cells in grid:
        for line in range(FONT_H):
            row = []
            for char, fg, bg in cells:
                bits = font.get(char, font[" "])[line]
                row += [fg if bits & (0x80 >> x) else bg for x in range(FONT_W)]
            out.append(row)
    return out


def main():
    parser = argparse.ArgumentParser(description="A picture of velkorin in a 160 x 50 tmux pane.")
    parser.add_argument("velkorin", nargs="?", default=os.path.join(REPO, "build/default/host/velkorin"))
    parser.add_argument("out", nargs="?", default=os.path.join(REPO, "docs/terminal-centrepiece.png"))
    parser.add_argument("--colours", choices=["truecolor", "256"], default="truecolor")
    parser.add_argument("--start-order", type=int, default=START_ORDER)
    args = parser.parse_args()
    grid = parse_capture(capture(os.path.abspath(args.velkorin), args.colours, args.start_order))
    pixels = render(grid, load_font())
    write_png(args.out, COLUMNS * FONT_W, ROWS * FONT_H, pixels)
    print(args.out)


if __name__ == "__main__":
    main()
