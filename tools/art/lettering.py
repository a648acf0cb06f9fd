"""The overlay bitmaps: the three title letterings, drawn as logos, and
the word strip of the credits in the intro's label font, white (255) on
clear (0)."""
from tools.art import font, logo

TITLE_WIDTH = 204
GROUP_NAME = "QUORVANE"
PRESENTS = "PRESENTS"
INTRO_NAME = "ORROWIND"
STRIP_WIDTH = 190
STRIP_ROWS = 18
# (word, first column, last column) of the strip, in the order the credits
# cut them out: code, then graphics in the narrow middle window, then music
STRIP_WORDS = (("CODE", 0, 69), ("GFX", 70, 123), ("MUSIC", 124, 189))


def place(image, width, rows, x_range=None):
    """A width x rows bitmap with image centred in it (or in the column
    range x_range), as a list of 0/255 bytes."""
    first, last = x_range or (0, width - 1)
    iw, ih = len(image[0]), len(image)
    x0 = first + (last - first + 1 - iw) // 2
    y0 = (rows - ih) // 2
    assert x0 >= first and x0 + iw - 1 <= last and y0 >= 0, "lettering does not fit"
    return x0, y0


def stamp(out, width, image, x0, y0):
    for y, line in enumerate(image):
        for x, v in enumerate(line):
            if v:
                out[(y0 + y) * width + x0 + x] = 255


def title_bitmap(image, rows):
    out = [0] * (TITLE_WIDTH * rows)
    stamp(out, TITLE_WIDTH, image, *place(image, TITLE_WIDTH, rows))
    return out


def word_strip():
    out = [0] * (STRIP_WIDTH * STRIP_ROWS)
    for word, first, last in STRIP_WORDS:
        image = font.render_label_text(word, 2)
        stamp(out, STRIP_WIDTH, image, *place(image, STRIP_WIDTH, STRIP_ROWS, (first, last)))
    return out


def overlays():
    """name: (bytes, width, rows)"""
    return {
        # each word drawn as a logo of its own (tools/art/logo.py)
        "title_lettering_1": (title_bitmap(logo.quorvane(), 28), TITLE_WIDTH, 28),
        "title_lettering_2": (title_bitmap(logo.presents(), 25), TITLE_WIDTH, 25),
        "title_lettering_3": (title_bitmap(logo.orrowind(), 28), TITLE_WIDTH, 28),
        "word_strip": (word_strip(), STRIP_WIDTH, STRIP_ROWS),
    }
