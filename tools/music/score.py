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
BEAT_ROWS = 8
BARS_PER_ORDER = 2

# Instruments: sample number and default volume (the mix, 0 to 64). A drum
# is made for the one note it is played at. The pads follow, one sample a
# chord (see the chords of ORDERS).
INSTRUMENTS = {
    "kick":    (1, 64),
    "snare":   (2, 62),   # also the ghost notes, softer (GHOST_VELOCITY)
    "tom":     (3, 42),
    "hat":     (4, 34),
    "open":    (5, 24),
    "crash":   (6, 30),
    "riser":   (7, 10),
    "bass":    (8, 46),
    "bass_hi": (9, 64),   # the drop's bass, its filter open
    "lead":    (10, 64),
    "square":  (11, 34),  # the drop's double an octave up
    "chip":    (12, 22),  # the chip chords (0xy)
    "pluck":   (13, 22),
    "bell":    (14, 22),  # the credits
}
GHOST_VELOCITY = 0.4
PAD_VOLUME = 44
PLAY_NOTE = {"kick": "C-3", "snare": "A-3", "tom": "C-3", "hat": "B-3", "open": "B-3",
             "crash": "A-3", "riser": "C-2"}
# The MIDI note tracker C-3 sounds on each pitched instrument (C4 = 60): the
# bass plays A-1 as A1; the lead sits an octave low in the tracker's range,
# where a period step is a finer share of the note (vibrato and slides).
SOUNDS_AT_C3 = {"bass": 48, "lead": 84, "square": 84, "chip": 60, "pluck": 60, "bell": 60}

# Which channel plays which part, and where it stands (0 left to 15 right).
# The arp channel is the scene's colour: plucked arpeggios, chip chords
# (0xy), the lead's echo, its double in the drop, or the credits' bell.
CHANNELS = {"kick": 0, "snare": 1, "hat": 2, "fx": 3, "bass": 4, "lead": 5, "arp": 6, "pad": 7}
PANS = {"kick": 8, "snare": 9, "hat": 11, "fx": 5, "bass": 7, "lead": 5, "arp": 12, "pad": 3}
ARP_PANS = {"echo": 11, "double": 9}  # the echo stands opposite the lead

VIBRATO_SPEED = 3       # 4xy: quickening by one as the depth grows (see arrange.vibrato_depths)
VIBRATO_FROM = 4        # rows: an eighth into a held note
VIBRATO_NOTES = 8       # rows: notes this long or longer may sing
SLIDE_SPEEDS = (0x0C, 0x14, 0x1C, 0x06)  # 3xx: into a semitone, a tone, a third; a lazy slide into a long note
ECHO_ROWS = 3           # the echo trails the lead by a dotted sixteenth...
ECHO_VELOCITY = 0.45    # ...softer, an octave up

# --- drums: one bar each; lanes kick, snare, hat. -----------------------
# kick: x hit, k soft pickup. snare: g ghost, x hit, X accent, f flam (a
# grace note a tick or two before), r roll (retriggered, E9x), h m l toms.
# hat: c closed, C accented, o open. Every bar is varied by where it falls
# in its four-bar phrase (arrange.py): the hats breathe, ghost notes and
# kick pickups come and go.
DRUMS = {
    "lift":   {"kick": "x.......x.......", "hat": "....c.......c..."},
    "climb":  {"kick": "x...x...x...x...", "hat": "..c...c...c...c."},
    "groove": {"kick": "x.....x...x.....", "snare": "....x.......x...", "hat": "c.c.c.c.c.c.c.c."},
    "groove2": {"kick": "x.....x...x...x.", "snare": "....x..g....f..g", "hat": "c.cCc.cCc.cCc.co"},
    "fill":   {"kick": "x.....x...x.....", "snare": "....x...hhmmllrr", "hat": "c.c.c.c........."},
    "bigfill": {"kick": "x.....x...x.....",
                "snare": "........x.......hhhhmmmmllllrrrr", "hat": "c.c.c.c........."},
    "roll":   {"snare": "g...g...g.g.g.g.rrrrrrrr........"},
    "half":   {"kick": "x.........x.....", "snare": "........X.......", "hat": "c...c...c...c..."},
    "half2":  {"kick": "x.........x..x..", "snare": "........f.....g.", "hat": "c.c.c.c.c.c.c.co"},
    "build":  {"snare": "x...x...x.x.xxrr", "hat": "c.c.c.c.c......."},
    "stopfill": {"kick": "x.....x.........", "snare": "....x.g.........", "hat": "c.c.c..c........"},
    "four":   {"kick": "x...x...x...x...", "snare": "....X.......X...", "hat": "cCccCcCccCccCcoc"},
    "four2":  {"kick": "x...x...x...x..k", "snare": "....X.......f..g", "hat": "cCocCCocCCocCCoC"},
    "fourfill": {"kick": "x...x...x...x...", "snare": "....X...X.X.hmlr", "hat": "c.o.c.o.c......."},
    "lyric":  {"kick": "x.......x.x.....", "snare": "....g.......x...", "hat": "..c...c...c...c."},
    "lyricfill": {"kick": "x.......x.x.....", "snare": "....g...x..xmmll", "hat": "..c...c........."},
    "hit":    {"kick": "x..............."},
}

# --- bass: one bar of tokens relative to the chord. ---------------------
# R root (or the chord's bass note, C/E), 3 third, 5 fifth, 7 seventh, 8
# octave, a: a step into the bass note of the chord that comes next; a name
# ending in * plays the drop's bright bass.
BASS = {
    "drone":  "R . . . . . . . . . . . . . . .",
    "lift":   "R . . . . . . . R . . . . . a .",
    "drive":  "R . ^ R . ^ R . . . R ^ 8 ^ 5 ^",
    "drivea": "R . ^ R . ^ 5 . . . R ^ 3 ^ a ^",
    "drive2": "R . ^ R . ^ R . 5 . R ^ 8 ^ a ^",
    "octave": "R ^ 8 ^ R ^ 8 ^ R ^ 8 ^ R ^ 8 a",
    "pump":   "^ . R . ^ . 8 . ^ . R . ^ . 8 5",
    "pumpa":  "^ . R . ^ . 8 . ^ . R . ^ . 5 a",
    "half":   "R . . . . . . . . . . R . . a .",
    "walk":   "R . . . 3 . . . 5 . . . a . . .",
    "walk2":  "R . . . 5 . . . 7 . . . a . . .",
}

# --- arpeggio: chord tones 1 3 5 8 10 12 (10 and 12: third and fifth an octave up).
# C plays the chord's root as a chip chord (0xy through third and fifth).
# Each order's arpeggio sits under the lead's lowest note (arrange.under_the_lead).
ARPS = {
    "up":     "1 3 5 8 1 3 5 8 1 3 5 8 1 3 5 8",
    "updown": "1 3 5 8 10 8 5 3 1 3 5 8 10 8 5 3",
    "wide":   "1 5 8 12 10 8 5 3 1 5 8 12 10 8 5 8",
    "sparse": "1 . . 5 . . 8 . . 5 . . 3 . . .",
    "bells":  "8 . . . 5 . . . 10 . . . 8 . . .",
    "chip":   "C . . ^ C . ^ . C . . ^ C . C ^",
}

# --- themes: the lead, a bar a line, two bars an order. ------------------
# Tracker octave 1 sounds the fourth octave (A-1 is A4). A "." at the start
# of a bar holds the note over the barline, into the next order too.
THEMES = {
    # A: the formation's tune, over Am7 Fmaj7 C/E G: sixteenth pushes, the
    # second bar tied in, a C leaning on the G chord before the B sings.
    "A": """
        E-2 .   D-2 C-2 .   D-2 .   E-2 .   .   G-2 .   E-2 .   D-2 .
        .   C-2 .   A-1 .   .   C-2 .   ^   .   A-1 .   C-2 D-2 .   E-2
        .   .   G-2 .   E-2 .   D-2 C-2 .   D-2 .   E-2 .   D-2 C-2 .
        C-2 .   .   .   B-1 .   .   .   G-1 .   A-1 B-1 .   .   ^   .
    """,
    # A's answer over Am F C G/B: the same start, a higher ending.
    "A'": """
        E-2 .   D-2 C-2 .   D-2 .   E-2 .   .   G-2 .   A-2 .   G-2 .
        .   E-2 .   C-2 .   .   A-1 .   ^   .   C-2 .   D-2 E-2 .   F-2
        .   .   E-2 .   G-2 .   A-2 G-2 .   E-2 .   D-2 .   C-2 D-2 .
        D-2 .   .   .   .   .   .   .   .   .   B-1 .   C-2 .   D-2 .
    """,
    # A a sixth higher, busier, over Am7 F C Gsus4.
    "A^": """
        A-2 .   G-2 A-2 .   G-2 .   E-2 .   .   G-2 .   A-2 .   B-2 .
        .   A-2 .   F-2 .   .   E-2 F-2 .   A-2 .   G-2 F-2 .   E-2 .
        D-2 .   C-2 E-2 .   G-2 .   E-2 .   D-2 .   E-2 .   .   G-2 .
        .   .   .   .   D-2 .   C-2 D-2 .   .   .   .   ^   .   .   .
    """,
    # A's turnaround, over Am F Dm7 E7: the Dm7 bar leans in from its ninth.
    "A>": """
        A-2 .   G-2 A-2 .   G-2 .   E-2 .   .   C-2 .   D-2 .   E-2 .
        F-2 .   E-2 .   C-2 .   A-1 .   .   C-2 .   .   A-1 .   C-2 .
        E-2 .   D-2 F-2 .   E-2 .   D-2 .   .   A-2 .   G-2 .   F-2 .
        E-2 .   .   .   .   .   .   .   .   .   .   .   G#1 .   B-1 .
    """,
    # The breath's last bar: a pickup into theme A.
    "P": """
        ^   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .
        ^   .   .   .   .   .   .   .   A-1 .   B-1 C-2 .   D-2 .   D#2
    """,
    # B: the centre-piece, half time, over Am Em Fmaj7 C/E / Dm7 Am/C F,G Esus4,E.
    "B": """
        E-2 .   .   .   .   .   .   .   .   .   .   D-2 .   C-2 .   .
        B-1 .   .   .   .   .   .   .   G-1 .   .   A-1 .   B-1 .   .
        A-1 .   .   .   .   .   .   .   D-2 .   C-2 .   F-2 .   E-2 .
        E-2 .   .   .   .   .   .   .   .   .   .   .   G-2 .   .   .
        .   .   .   .   F-2 .   .   .   E-2 .   .   .   D-2 .   .   .
        C-2 .   .   .   .   .   .   .   E-2 .   .   D-2 .   C-2 A-1 .
        A-2 .   .   .   .   .   .   .   G-2 .   .   .   F-2 .   .   .
        E-2 .   .   .   .   .   .   .   .   .   .   .   ^   .   .   .
    """,
    # D: the drop's hook, theme A's rhythm a sixth up, over Am F C G/B Am7 Fmaj7.
    "D": """
        A-2 .   G-2 E-2 .   G-2 .   A-2 .   .   B-2 .   A-2 .   G-2 .
        .   F-2 .   A-2 .   .   G-2 .   ^   .   F-2 .   E-2 F-2 .   G-2
        .   .   E-2 .   G-2 .   E-2 D-2 .   C-2 .   D-2 .   E-2 G-2 .
        .   .   .   .   D-2 .   .   .   B-1 .   C-2 D-2 .   .   .   .
        B-2 .   A-2 G-2 .   A-2 .   E-2 .   .   G-2 .   A-2 .   B-2 .
        .   A-2 .   G-2 .   .   E-2 .   .   .   .   .   ^   .   .   .
    """,
    # C: the credits, one phrase per credit; the last climbs in from a pickup
    # at the third credit (row 20 of order 34).
    "C": """
        A-1 .   .   C-2 .   .   .   .   B-1 A-1 .   .   G-1 .   F-1 .
        G-1 .   .   .   .   .   .   .   B-1 .   C-2 D-2 .   .   .   .
        E-2 .   .   .   .   D-2 .   .   B-1 .   .   A-1 G-1 .   .   .
        A-1 .   .   .   .   .   .   .   .   .   .   .   ^   .   .   .
        A-1 .   .   C-2 .   .   .   .   B-1 A-1 .   .   G-1 .   F-1 .
        G-1 .   .   .   .   .   .   .   B-1 .   .   D-2 .   .   G-2 .
        E-2 .   .   .   .   .   G-2 .   .   .   E-2 .   .   C-2 .   .
        B-1 .   .   .   .   .   .   .   G#1 .   .   .   B-1 .   .   .
        ^   .   .   .   .   .   .   .   .   .   C-2 .   E-2 .   F-2 .
        G-2 .   .   .   .   .   B-2 .   .   .   A-2 .   G-2 .   .   .
        E-2 .   .   .   .   .   G-2 .   .   .   E-2 .   B-1 .   .   .
        C-2 .   .   .   .   .   E-2 .   .   .   A-2 .   .   .   .   .
        A-2 .   .   .   F-2 .   .   .   E-2 .   .   .   D-2 .   .   .
        B-1 .   .   .   .   .   .   .   G#1 .   .   .   ^   .   .   .
    """,
    # The last chord's top note.
    "end": """
        E-2 .   .   .   .   .   .   .   .   .   .   .   .   .   .   .
        .   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .
    """,
}

# --- the arrangement: one line an order. ---------------------------------
# chords: one a bar (Am7, Fmaj7, Esus4, C/E with E in the bass ...), or two
# ("F,G": G from the bar's middle); the same chord twice holds it.
# drums, bass, arp: a name a bar, or one name for both.
# lead: theme:order-of-theme, +n to lift it n semitones. pad: on.
# arp: a pattern (plucked), bell:pattern, chip, echo (the lead, later,
# softer, an octave up), double (the lead an octave up). "-" is silence,
# "hold" lets the last note ring on.
# fx: crash@row, riser (the whole order), riser2 (its second half from row 32),
# stop@row (every part falls silent there: a held breath before a scene).
# The scenes change by different devices: silence and a riser before the
# formation and the drop, a tom fill out of the formation, a swelling roll
# into the centre-piece, the drums dropping out and a pickup into the
# cluster, the drums stopping under the lead into the credits.
ORDERS = [
    # ord chords          drums                 bass        lead        arp           pad   fx
    (0,  "Am Am",        "-",                  "-",        "-",        "-",           "on", ""),          # title, pad fades in
    (1,  "Fmaj7 C/E,G",  "-",                  "-",        "-",        "-",           "on", ""),
    (2,  "Am7 Fmaj7",    "- lift",             "-",        "-",        "up",          "on", ""),          # reveal: the arpeggio swells in
    (3,  "C/E Gsus4,G",  "lift climb",         "lift",     "-",        "up",          "on", ""),          # the title turns and slides out
    (4,  "Dm7 E,E7",     "climb build",        "lift drive", "-",      "up -",        "on", "riser2 stop@56"),
    (5,  "Am F",         "groove",             "drivea",   "-",        "chip",        "on", ""),          # formation starts
    (6,  "Am7 Fmaj7",    "groove",             "drive",    "A:1",      "up",          "on", ""),
    (7,  "C/E G",        "groove",             "drivea",   "A:2",      "up",          "on", "crash@32"),  # key frame 1 (35.9 s)
    (8,  "Am F",         "groove",             "drive",    "A':1",     "updown",      "on", ""),
    (9,  "C G/B",        "groove fill",        "drive2",   "A':2",     "updown",      "on", ""),
    (10, "Am7 F",        "groove2",            "drive",    "A^:1",     "wide",        "on", "crash@0"),   # key frame 2 (47.8 s)
    (11, "C Gsus4",      "groove2",            "drivea",   "A^:2",     "wide",        "on", ""),
    (12, "Am F",         "groove2",            "drive",    "A>:1",     "wide",        "on", "crash@28"),  # key frame 3 (59.7 s): a push
    (13, "Dm7 E7",       "groove2 bigfill",    "drive2",   "A>:2",     "wide",        "on", ""),
    (14, "Am7 Am7",      "groove -",           "drive drone", "-",     "sparse",      "on", "crash@38"),  # the objects vanish (70.1 s)
    (15, "Dm Esus4,E",   "- roll",             "drone",    "-",        "-",           "on", ""),
    (16, "Am Em",        "half",               "half",     "B:1",      "echo",        "on", ""),          # centre-piece comes down
    (17, "Fmaj7 C/E",    "half",               "half",     "B:2",      "echo",        "on", ""),
    (18, "Dm7 Am/C",     "half half2",         "half",     "B:3",      "echo",        "on", ""),
    (19, "F,G Esus4,E",  "half2 build",        "half",     "B:4",      "sparse -",    "on", "riser2 stop@56"),
    (20, "Am F",         "four",               "pump*",    "D:1",      "double",      "on", "crash@0"),   # the flash: the drop
    (21, "C G/B",        "four four2",         "pumpa*",   "D:2",      "double",      "on", ""),
    (22, "Am7 Fmaj7",    "four fourfill",      "pump*",    "D:3",      "double",      "on", ""),
    (23, "Dm7 Dm7,E",    "-",                  "drone",    "P:1",      "sparse",      "on", ""),          # the plate: a breath, a pickup
    (24, "Am F",         "four",               "drivea",   "A:1",      "chip",        "on", ""),          # cube cluster
    (25, "C/E G",        "four2",              "drive",    "A:2",      "chip",        "on", ""),
    (26, "Am7 Fmaj7",    "four",               "octave",   "A^:1",     "chip",        "on", ""),
    (27, "C Gsus4,G",    "four2 fourfill",     "octave",   "A^:2",     "chip",        "on", ""),
    (28, "Bm G",         "groove2",            "drive",    "A>:1+2",   "wide",        "on", ""),          # theme A's last turn, a tone higher
    (29, "Em7 Em7,F#",   "groove2 stopfill",   "drive2",   "A>:2+2",   "wide",        "on", ""),
    (30, "F G",          "- lyric",            "walk",     "C:1",      "bell:bells",  "on", ""),          # credits: code, the drums resting a bar
    (31, "Em7,Am Am",    "lyric lyricfill",    "walk2",    "C:2",      "bell:sparse", "on", ""),
    (32, "Fmaj7 G",      "lyric",              "walk",     "C:3",      "bell:bells",  "on", ""),          # music
    (33, "C/E E7",       "lyric lyricfill",    "walk2",    "C:4",      "bell:sparse", "on", ""),
    (34, "F G",          "lyric",              "walk",     "C:5",      "bell:bells",  "on", ""),          # graphics
    (35, "Em7,Am7 Am7",  "lyric",              "walk2",    "C:6",      "bell:up",     "on", ""),
    (36, "Dm7 E7",       "lyric bigfill",      "walk",     "C:7",      "bell:updown", "on", ""),
    (37, "Am Am",        "hit -",              "drone",    "end:1",    "-",           "on", ""),          # finale: held chord
    (38, "Am Am",        "-",                  "hold",     "hold",     "-",           "hold", ""),        # everything fades
    (39, "-  -",         "-",                  "-",        "-",        "-",           "-",  ""),          # end screen: silence
]

# Volume envelopes: (order, row, gain) points, straight lines between them,
# played as volume slides (Axy).
# The credits are sung, not danced: the drums step back under theme C and
# come up again for the finale's hit.
CREDITS_DRUMS = [(29, 63, 1.0), (30, 0, 0.4), (36, 63, 0.4), (37, 0, 1.0)]
# after the formation's first bars the drums step back until theme A's answer
VERSE_DRUMS = [(5, 63, 1.0), (6, 0, 0.65), (7, 63, 0.65), (8, 0, 1.0)]
FADES = {
    # the pad steps back under the formation's groove and the cluster, and
    # comes forward where the centre-piece and the credits sing
    "pad": [(0, 0, 0.0), (1, 24, 1.0), (4, 63, 1.0), (5, 0, 0.5), (16, 0, 0.5), (16, 32, 1.0),
            (23, 8, 1.0), (23, 40, 0.35),
            (29, 63, 0.35), (30, 0, 0.8), (36, 63, 0.8), (37, 0, 1.0)],
    "arp": [(2, 0, 0.0), (2, 60, 1.0)],
    # the verse, the breakdown, the half-time centre-piece, the breath and the
    # credits sit the bass back; the riser lifts it again
    "bass": [(5, 63, 1.0), (6, 0, 0.6), (7, 63, 0.6), (8, 0, 1.0),
             (14, 31, 1.0), (14, 32, 0.5), (15, 32, 0.5), (15, 63, 0.6), (16, 0, 0.6), (17, 63, 0.6), (18, 0, 0.85),
             (19, 32, 0.85), (19, 55, 0.45), (20, 0, 1.0),
             (22, 63, 1.0), (23, 0, 0.2), (23, 63, 0.4), (24, 0, 1.0),
             (29, 63, 1.0), (30, 0, 0.45), (36, 63, 0.45), (37, 0, 1.0)],
    # the credits sing more softly
    "lead": [(29, 63, 1.0), (30, 0, 0.6)],
    "kick": VERSE_DRUMS + CREDITS_DRUMS,
    # the breakdown's roll swells into the centre-piece
    "snare": VERSE_DRUMS + [(15, 32, 0.3), (15, 56, 1.0)] + CREDITS_DRUMS,
    "hat": VERSE_DRUMS + CREDITS_DRUMS,
}
# The picture fades 4.5 s into the finale, for 1.8 s; the music goes with it.
FADE_OUT = [(37, 60, 1.0), (38, 24, 0.0)]
LAST_ORDER = 39     # plays silence and jumps to itself
