"""morvtune: the score. Everything a musician would change lives here.

Time: speed 6 at 200 BPM is 75 ms a row; a bar of 4/4 is 32 rows (a beat is
8 rows, so the groove runs at 100 beats a minute) and an order is two bars,
4.8 s. Strings of 16 tokens give one bar in sixteenths (2 rows each); drum
lanes of 32 characters give one bar row by row.

Notes are tracker names, C-1 to B-3; "." holds, "^" stops the note.
"""

KEY = "A minor"
SPEED = 6           # ticks a row
TEMPO = 200         # tracker BPM: a tick is 2.5 / TEMPO s
ROWS_PER_BAR = 32
BARS_PER_ORDER = 2

# Instruments: sample number and default volume (the mix, 0 to 64). Tracker
# C-3 sounds a C on every pitched instrument (its octave is in morvtune.py);
# a drum is made for the one note it is played at.
INSTRUMENTS = {
    "kick":   (1, 64),
    "snare":  (2, 64),
    "tom":    (3, 46),
    "hat":    (4, 40),
    "open":   (5, 30),
    "crash":  (6, 36),
    "riser":  (7, 28),
    "bass":   (8, 36),
    "lead":   (9, 28),
    "pluck":  (10, 20),
    "pad_m":  (11, 34),   # minor triad
    "pad_M":  (12, 34),   # major triad
}
PLAY_NOTE = {"kick": "C-3", "snare": "A-3", "tom": "C-3", "hat": "B-3", "open": "B-3",
             "crash": "A-3", "riser": "C-2"}

# Which channel plays which part, and where it stands (0 left to 15 right).
CHANNELS = {"kick": 0, "snare": 1, "hat": 2, "fx": 3, "bass": 4, "lead": 5, "arp": 6, "pad": 7}
PANS = {"kick": 8, "snare": 9, "hat": 11, "fx": 5, "bass": 7, "lead": 6, "arp": 12, "pad": 3}

VIBRATO = 0x44      # 4xy: speed 4, depth 4, from the second row of a note

# --- drums: one bar each; lanes kick, snare, hat. -----------------------
# kick: x. snare: g ghost, x hit, X accent, h m l toms high/mid/low.
# hat: c closed, C accented, o open.
DRUMS = {
    "lift":   {"kick": "x.......x.......", "hat": "....c.......c..."},
    "climb":  {"kick": "x...x...x...x...", "hat": "..c...c...c...c."},
    "climb_fill": {"kick": "x...x...x...x...",
                   "snare": "................g...g...x.x.xxXX"},
    "groove": {"kick": "x.....x...x.....", "snare": "....x.......x...", "hat": "c.c.c.c.c.c.c.c."},
    "groove2": {"kick": "x.....x...x...x.", "snare": "....x..g....x..g", "hat": "c.cCc.cCc.cCc.co"},
    "fill":   {"kick": "x.....x...x.....", "snare": "....x...hhmmllXX", "hat": "c.c.c.c........."},
    "bigfill": {"kick": "x.....x...x.....",
                "snare": "........x.......hhhhmmmmllllXXXX", "hat": "c.c.c.c........."},
    "roll":   {"snare": "g...g...g.g.g.g.gxgxgxgxxXxXxXXX"},
    "half":   {"kick": "x.........x.....", "snare": "........X.......", "hat": "c...c...c...c..."},
    "half2":  {"kick": "x.........x..x..", "snare": "........X.....g.", "hat": "c.c.c.c.c.c.c.co"},
    "four":   {"kick": "x...x...x...x...", "snare": "....X.......X...", "hat": "c.o.c.o.c.o.c.o."},
    "four2":  {"kick": "x...x...x...x...", "snare": "....X.......X..g", "hat": "cCocCCocCCocCCoC"},
    "fourfill": {"kick": "x...x...x...x...", "snare": "....X...X.X.hmlX", "hat": "c.o.c.o.c......."},
    "lyric":  {"kick": "x.......x.x.....", "snare": "....g.......x...", "hat": "..c...c...c...c."},
    "lyricfill": {"kick": "x.......x.x.....", "snare": "....g...x..xmmll", "hat": "..c...c........."},
    "hit":    {"kick": "x..............."},
}

# --- bass: one bar of tokens relative to the chord. ---------------------
# R root, 5 fifth, 8 octave.
BASS = {
    "drone":  "R . . . . . . . . . . . . . . .",
    "lift":   "R . . . . . . . R . . . . . . .",
    "drive":  "R . ^ R . ^ R . . . R ^ 8 ^ 5 ^",
    "octave": "R ^ 8 ^ R ^ 8 ^ R ^ 8 ^ R ^ 8 5",
    "half":   "R . . . . . . . . . . R . . 5 .",
    "walk":   "R . . . 5 . . . 8 . . . 5 . . .",
}

# --- arpeggio: chord tones 1 3 5 8 10 12 (10 and 12: third and fifth an octave up).
ARPS = {
    "up":     "1 3 5 8 1 3 5 8 1 3 5 8 1 3 5 8",
    "updown": "1 3 5 8 10 8 5 3 1 3 5 8 10 8 5 3",
    "wide":   "1 5 8 12 10 8 5 3 1 5 8 12 10 8 5 8",
    "sparse": "1 . . 5 . . 8 . . 5 . . 3 . . .",
}

# --- themes: the lead, a bar a line, two bars an order. ------------------
THEMES = {
    # A: the formation's tune, over Am F C G.
    "A": """
        E-3 .   .   E-3 .   .   D-3 .   C-3 .   .   .   D-3 .   E-3 .
        C-3 .   .   .   A-2 .   .   .   ^   .   .   .   C-3 .   D-3 .
        E-3 .   .   G-3 .   .   E-3 .   D-3 .   .   .   C-3 .   D-3 .
        D-3 .   .   .   B-2 .   .   .   G-2 .   .   .   ^   .   .   .
    """,
    # A's answer: the same start, a higher ending.
    "A'": """
        E-3 .   .   E-3 .   .   D-3 .   C-3 .   .   .   D-3 .   E-3 .
        C-3 .   .   .   A-2 .   .   .   ^   .   .   .   C-3 .   D-3 .
        E-3 .   .   G-3 .   .   A-3 .   G-3 .   .   .   E-3 .   D-3 .
        D-3 .   .   .   .   .   .   .   .   .   .   .   B-2 .   C-3 .
    """,
    # A an octave-leap higher, busier.
    "A^": """
        A-3 .   .   A-3 .   .   G-3 .   E-3 .   .   .   G-3 .   A-3 .
        F-3 .   .   .   C-3 .   .   .   A-2 .   C-3 .   F-3 .   E-3 .
        E-3 .   .   G-3 .   .   B-3 .   A-3 .   .   .   G-3 .   E-3 .
        D-3 .   .   .   G-3 .   .   .   B-2 .   .   .   D-3 .   G-3 .
    """,
    # A's turnaround, over Am F Dm E.
    "A>": """
        A-3 .   .   A-3 .   .   G-3 .   E-3 .   .   .   G-3 .   A-3 .
        F-3 .   .   .   E-3 .   .   .   C-3 .   .   .   A-2 .   C-3 .
        D-3 .   .   .   F-3 .   .   .   A-3 .   .   .   F-3 .   D-3 .
        E-3 .   .   .   .   .   .   .   G#2 .   .   .   B-2 .   .   .
    """,
    # B: the centre-piece, half time, over Am Em F C / Dm Am F E.
    "B": """
        E-3 .   .   .   .   .   .   .   .   .   .   .   D-3 .   C-3 .
        B-2 .   .   .   .   .   .   .   G-2 .   .   .   .   .   .   .
        A-2 .   .   .   .   .   .   .   C-3 .   .   .   F-3 .   .   .
        E-3 .   .   .   .   .   .   .   .   .   .   .   G-3 .   .   .
        F-3 .   .   .   .   .   .   .   E-3 .   .   .   D-3 .   .   .
        C-3 .   .   .   .   .   .   .   E-3 .   .   .   A-3 .   .   .
        A-3 .   .   .   .   .   .   .   G-3 .   .   .   F-3 .   .   .
        E-3 .   .   .   .   .   .   .   .   .   .   .   ^   .   .   .
    """,
    # D: the drop, long notes sung with vibrato, over Am F C G Am F.
    "D": """
        A-3 .   .   .   .   .   .   .   .   .   .   .   G-3 .   E-3 .
        F-3 .   .   .   .   .   .   .   .   .   .   .   E-3 .   C-3 .
        E-3 .   .   .   .   .   .   .   G-3 .   .   .   .   .   .   .
        D-3 .   .   .   .   .   .   .   .   .   .   .   B-2 .   D-3 .
        C-3 .   .   .   .   .   .   .   E-3 .   .   .   A-3 .   .   .
        A-3 .   .   .   .   .   .   .   .   .   .   .   ^   .   .   .
    """,
    # C: the credits, one phrase per credit, over F G Em Am / F G C E / F G Em Am / Dm E;
    # the last phrase climbs in from a pickup at the third credit (row 20 of order 34).
    "C": """
        A-2 .   .   .   .   .   C-3 .   .   .   A-2 .   G-2 .   F-2 .
        G-2 .   .   .   .   .   .   .   B-2 .   .   .   D-3 .   .   .
        E-3 .   .   .   .   .   D-3 .   .   .   B-2 .   G-2 .   .   .
        A-2 .   .   .   .   .   .   .   .   .   .   .   ^   .   .   .
        A-2 .   .   .   .   .   C-3 .   .   .   A-2 .   G-2 .   F-2 .
        G-2 .   .   .   .   .   .   .   B-2 .   .   .   D-3 .   G-3 .
        E-3 .   .   .   .   .   G-3 .   .   .   E-3 .   C-3 .   .   .
        B-2 .   .   .   .   .   .   .   G#2 .   .   .   B-2 .   .   .
        ^   .   .   .   .   .   .   .   .   .   C-3 .   E-3 .   F-3 .
        G-3 .   .   .   .   .   B-3 .   .   .   A-3 .   G-3 .   .   .
        E-3 .   .   .   .   .   G-3 .   .   .   E-3 .   B-2 .   .   .
        C-3 .   .   .   .   .   E-3 .   .   .   A-3 .   .   .   .   .
        A-3 .   .   .   F-3 .   .   .   E-3 .   .   .   D-3 .   .   .
        B-2 .   .   .   .   .   .   .   G#2 .   .   .   ^   .   .   .
    """,
    # The last chord's top note.
    "end": """
        E-3 .   .   .   .   .   .   .   .   .   .   .   .   .   .   .
        .   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .
    """,
}

# --- the arrangement: one line an order. ---------------------------------
# chords: one a bar. drums, bass, arp: a name a bar, or one name for both.
# lead: theme:order-of-theme, "~" for vibrato. pad: on. "-" is silence,
# "hold" lets the last note ring on.
# fx: crash@row, riser (the whole order), riser2 (its second half from row 32).
ORDERS = [
    # ord chords    drums                 bass            lead     arp       pad   fx
    (0,  "Am F",   "-",                  "-",            "-",     "-",      "on", ""),          # title, pad fades in
    (1,  "C  G",   "-",                  "-",            "-",     "-",      "on", ""),
    (2,  "Am F",   "-",                  "-",            "-",     "up",     "on", ""),          # reveal: the arpeggio swells in
    (3,  "C  G",   "lift climb",         "lift",         "-",     "up",     "on", ""),          # the title turns and slides out
    (4,  "Dm E",   "climb climb_fill",   "lift drive",   "-",     "up",     "on", "riser2"),
    (5,  "Am F",   "groove",             "drive",        "-",     "up",     "on", "crash@0"),   # formation starts
    (6,  "Am F",   "groove",             "drive",        "A:1",   "up",     "on", ""),
    (7,  "C  G",   "groove",             "drive",        "A:2",   "up",     "on", "crash@32"),  # key frame 1 (35.9 s)
    (8,  "Am F",   "groove",             "drive",        "A':1",  "updown", "on", ""),
    (9,  "C  G",   "groove fill",        "drive",        "A':2",  "updown", "on", ""),
    (10, "Am F",   "groove2",            "drive",        "A^:1",  "wide",   "on", "crash@0"),   # key frame 2 (47.8 s)
    (11, "C  G",   "groove2",            "drive",        "A^:2",  "wide",   "on", ""),
    (12, "Am F",   "groove2",            "drive",        "A>:1",  "wide",   "on", "crash@28"),  # key frame 3 (59.7 s): a push
    (13, "Dm E",   "groove2 bigfill",    "drive",        "A>:2",  "wide",   "on", ""),
    (14, "Am F",   "-",                  "drone",        "-",     "sparse", "on", "crash@38"),  # the objects vanish (70.1 s)
    (15, "Dm E",   "- roll",             "drone",        "-",     "-",      "on", "riser"),
    (16, "Am Em",  "half",               "half",         "B:1",   "-",      "on", "crash@0"),   # centre-piece comes down
    (17, "F  C",   "half",               "half",         "B:2",   "sparse", "on", ""),
    (18, "Dm Am",  "half half2",         "half",         "B:3",   "sparse", "on", ""),
    (19, "F  E",   "half2 bigfill",      "half",         "B:4",   "up",     "on", "riser2"),
    (20, "Am F",   "four",               "octave",       "D:1~",  "up",     "on", "crash@0"),   # the flash: the drop
    (21, "C  G",   "four four2",         "octave",       "D:2~",  "updown", "on", ""),
    (22, "Am F",   "four fourfill",      "octave",       "D:3~",  "updown", "on", ""),
    (23, "Dm E",   "- lift",             "drone",        "-",     "sparse", "on", "riser2"),    # the plate: a breath
    (24, "Am F",   "four",               "drive",        "A:1",   "wide",   "on", "crash@0"),   # cube cluster
    (25, "C  G",   "four2",              "drive",        "A:2",   "wide",   "on", ""),
    (26, "Am F",   "four",               "octave",       "A^:1",  "wide",   "on", ""),
    (27, "C  G",   "four2 fourfill",     "octave",       "A^:2",  "wide",   "on", ""),
    (28, "Am F",   "groove2",            "drive",        "A>:1",  "updown", "on", "crash@0"),
    (29, "Dm E",   "groove2 bigfill",    "drive",        "A>:2",  "updown", "on", ""),
    (30, "F  G",   "lyric",              "walk",         "C:1",   "sparse", "on", "crash@0"),   # credits: code
    (31, "Em Am",  "lyric lyricfill",    "walk",         "C:2",   "sparse", "on", ""),
    (32, "F  G",   "lyric",              "walk",         "C:3",   "sparse", "on", ""),          # music
    (33, "C  E",   "lyric lyricfill",    "walk",         "C:4",   "sparse", "on", ""),
    (34, "F  G",   "lyric",              "walk",         "C:5",   "up",     "on", ""),          # graphics
    (35, "Em Am",  "lyric",              "walk",         "C:6",   "up",     "on", ""),
    (36, "Dm E",   "lyric bigfill",      "walk",         "C:7",   "updown", "on", ""),
    (37, "Am Am",  "hit -",              "drone",        "end:1~", "-",     "on", "crash@0"),   # finale: held chord
    (38, "Am Am",  "-",                  "hold",         "hold",  "-",      "hold", ""),        # everything fades
    (39, "-  -",   "-",                  "-",            "-",     "-",      "-",  ""),          # end screen: silence
]

# Volume envelopes: (order, row, gain) points, straight lines between them.
# The credits are sung, not danced: the drums step back under theme C and
# come up again for the finale's hit.
CREDITS_DRUMS = [(29, 63, 1.0), (30, 0, 0.6), (36, 63, 0.6), (37, 0, 1.0)]
FADES = {
    "pad": [(0, 0, 0.0), (1, 56, 1.0)],
    "arp": [(2, 0, 0.0), (2, 60, 1.0)],
    # the breakdown and the breath sit the bass back; the riser lifts it again
    "bass": [(13, 63, 1.0), (14, 0, 0.5), (15, 0, 0.5), (15, 63, 0.8), (16, 0, 1.0),
             (22, 63, 1.0), (23, 0, 0.5), (23, 63, 0.7), (24, 0, 1.0)],
    "kick": CREDITS_DRUMS,
    "snare": CREDITS_DRUMS,
    "hat": CREDITS_DRUMS,
}
# The picture fades 4.5 s into the finale, for 1.8 s; the music goes with it.
FADE_OUT = [(37, 60, 1.0), (38, 24, 0.0)]
LAST_ORDER = 39     # plays silence and jumps to itself
