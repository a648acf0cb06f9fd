"""The overlay bitmaps: the three title letterings and the word strip of
the credits, white (255) on clear (0), drawn in the intro's own fonts."""
from tools.art import font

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


def logo(image, cuts, lean):
    """The block letters as a logo: the pixel rows in cuts left empty, a
    slit through every letter, and the rows leaned to the right by one pixel
    every lean rows, widening the picture by that much."""
    height = len(image)
    extra = (height - 1) // lean
    out = []
    for y, line in enumerate(image):
        shift = (height - 1 - y) // lean
        row = [0] * shift + ([0] * len(line) if y in cuts else list(line)) + [0] * (extra - shift)
        out.append(row)
    return out


def title_bitmap(text, rows, cell, gap, cuts=(), lean=4):
    # white only, drawn by shape: a slit across the letters and a forward lean
    image = logo(font.render_block_text(text, cell, cell, gap), set(cuts), lean)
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
        # the group's name with a slit across its middle, PRESENTS smaller
        # and whole, and the intro's name, which stands alone longest, with
        # two slits that cut its stems and leave its bars whole
        "title_lettering_1": (title_bitmap(GROUP_NAME, 28, 4, 3, cuts=(14,)), TITLE_WIDTH, 28),
        "title_lettering_2": (title_bitmap(PRESENTS, 25, 3, 6), TITLE_WIDTH, 25),
        "title_lettering_3": (title_bitmap(INTRO_NAME, 28, 4, 3, cuts=(9, 18)), TITLE_WIDTH, 28),
        "word_strip": (word_strip(), STRIP_WIDTH, STRIP_ROWS),
    }
