"""The end screen: twenty framed lines of code page 437 text, each two
spaces and a frame 72 columns wide, each followed by line feed and carriage
return, the whole ended by '$'."""
from tools.art.models import CODE_HANDLE, MUSIC_HANDLE, GRAPHICS_HANDLE

INNER = 70           # columns between the frame's two edges
LINE_END = b"\x0a\x0d"

# code page 437 single-line box characters
CP437 = {"┌": 0xDA, "┐": 0xBF, "└": 0xC0, "┘": 0xD9, "─": 0xC4, "│": 0xB3,
         "├": 0xC3, "┤": 0xB4, "┬": 0xC2, "┴": 0xC1}


def edge(left, right):
    return left + "─" * INNER + right


def text(words, centre=False):
    assert len(words) <= INNER - 2, words
    body = words.center(INNER) if centre else (" " + words).ljust(INNER)
    return "│" + body + "│"


def credits_box(kind):
    """The three-cell box of credits, each cell 20 wide, centred."""
    cells = ("Code: " + CODE_HANDLE.capitalize(), "Music: " + MUSIC_HANDLE.capitalize(),
             "Graphics: " + GRAPHICS_HANDLE.capitalize())
    width = 20
    if kind == "top":
        inside = "┌" + "┬".join("─" * width for _ in cells) + "┐"
    elif kind == "bottom":
        inside = "└" + "┴".join("─" * width for _ in cells) + "┘"
    else:
        inside = "│" + "│".join(c.center(width) for c in cells) + "│"
    return "│" + inside.center(INNER) + "│"


def lines():
    return [
        edge("┌", "┐"),
        text("Orrowind - a 64k intro by Quorvane, shown at Driftmark Summer 1995,", centre=True),
        text("where it took the second place in the pc intro competition.", centre=True),
        credits_box("top"),
        credits_box("middle"),
        credits_box("bottom"),
        text("Everything you saw was computed in real time, frame by frame.", centre=True),
        text("Want this kind of work in your own product, game or advertisement?", centre=True),
        text("Quorvane takes on commercial work; get in touch with us.", centre=True),
        edge("├", "┤"),
        text("Contact: Quorvane, Postbox 1131, 4087 Vellmark, Nordhaven"),
        text("More about the intro and the group: read ORROW.NFO in this archive."),
        edge("├", "┤"),
        text("Greetings to Ashfall Theory, Brineworks, Cobalt Lantern, Dunmere,", centre=True),
        text("Emberwake, Gimbleweave, Halvard Union, Kestrelnest, Mossgrave,", centre=True),
        text("Nullwharf, Pellumbra, Saltmarsh Circle, Tinderbox and Wyrmlight.", centre=True),
        edge("├", "┤"),
        text("Quorvane is looking for another musician who writes modules."),
        text("Interested? Write to Tonik at the postbox, or call the Umber BBS."),
        edge("└", "┘"),
    ]


def encode(line):
    return bytes(CP437.get(ch, None) or _ascii(ch) for ch in line)


def _ascii(ch):
    code = ord(ch)
    assert 32 <= code < 127, ch
    return code


def end_screen_bytes():
    out = b""
    for line in lines():
        body = encode("  " + line)
        assert len(body) == 74, line
        out += body + LINE_END
    return out + b"$"
