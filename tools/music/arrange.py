"""Turns the score (score.py) into the module's patterns: notes from themes,
chords, bass and drum strings, then the volumes, pans and effects."""
from tools.music import modfile as mf
from tools.music import score as sc

ROWS = mf.ROWS
STEP_ROWS = sc.ROWS_PER_BAR // 16  # a sixteenth

PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TRIADS = {"m": (0, 3, 7), "": (0, 4, 7)}
ARP_DEGREES = {"1": 0, "3": 1, "5": 2, "8": 3, "10": 4, "12": 5}

# Snare-lane and hat-lane characters: (instrument, velocity, semitones from its play note).
DRUM_HITS = {
    "kick": {"x": ("kick", 1.0, 0)},
    "snare": {"g": ("snare", 0.4, 0), "x": ("snare", 0.8, 0), "X": ("snare", 1.0, 0),
              "h": ("tom", 1.0, 4), "m": ("tom", 1.0, 0), "l": ("tom", 1.0, -5)},
    "hat": {"c": ("hat", 0.7, 0), "C": ("hat", 1.0, 0), "o": ("open", 1.0, 0)},
}


def chord(name):
    """'Am' -> (pitch class 9, minor triad); '-' -> None."""
    if name == "-":
        return None
    pc = PITCH_CLASSES[name[0]]
    rest = name[1:]
    if rest[:1] == "#":
        pc, rest = pc + 1, rest[1:]
    elif rest[:1] == "b":
        pc, rest = pc - 1, rest[1:]
    return pc % 12, rest


def root_note(pc, lowest):
    """The chord root's tracker note in the octave that starts at pitch class `lowest`."""
    return pc if pc >= lowest else pc + 12


def bar_names(field):
    names = field.split()
    return names * sc.BARS_PER_ORDER if len(names) == 1 else names


def bar_tokens(text):
    tokens = text.split()
    if len(tokens) != 16:
        raise ValueError("a bar needs 16 tokens: " + text)
    return tokens


def theme_bars(name):
    lines = [line for line in sc.THEMES[name].strip().splitlines() if line.strip()]
    return [bar_tokens(line) for line in lines]


class Song:
    """Notes and effects on a timeline of all orders, one row at a time."""

    def __init__(self, order_count):
        self.rows = order_count * ROWS
        self.patterns = [mf.empty_pattern() for _ in range(order_count)]
        self.events = {}   # (row, channel) -> ("note", note, instrument, velocity, offset) | ("cut",)
        self.vibrato = set()

    def cell(self, g, channel):
        return self.patterns[g // ROWS][g % ROWS][channel]

    def note(self, g, channel, note, instrument, velocity=1.0, offset=0):
        self.events[(g, channel)] = ("note", note, instrument, velocity, offset)

    def cut(self, g, channel):
        self.events[(g, channel)] = ("cut",)


def place_orders(song):
    ch = sc.CHANNELS
    pad_chord = None
    for order, chords, drums, bass, lead, arp, pad, fx in sc.ORDERS:
        start = order * ROWS
        bars = [chord(c) for c in chords.split()]
        for b, name in enumerate(bar_names(drums)):
            if name != "-":
                place_drum_bar(song, start + b * sc.ROWS_PER_BAR, sc.DRUMS[name])
        place_voice(song, start, ch["bass"], bass, bars, lambda c, t: bass_note(c, t))
        place_voice(song, start, ch["arp"], arp, bars, lambda c, t: arp_note(c, t))
        place_lead(song, start, lead)
        if pad == "on":
            for b, c in enumerate(bars):
                if c != pad_chord:
                    instrument = "pad_m" if c[1] == "m" else "pad_M"
                    song.note(start + b * sc.ROWS_PER_BAR, ch["pad"], root_note(c[0], 5), instrument)
                    pad_chord = c
        elif pad == "-":
            song.cut(start, ch["pad"])
            pad_chord = None
        for token in fx.split():
            place_fx(song, start, token)
    last = sc.LAST_ORDER * ROWS
    for channel in range(2, mf.CHANNELS):
        song.cut(last, channel)


def place_drum_bar(song, g, bar):
    for lane, text in bar.items():
        text = text.replace(" ", "")
        if sc.ROWS_PER_BAR % len(text):
            raise ValueError("a drum lane needs a length that divides the bar: " + text)
        rows_each = sc.ROWS_PER_BAR // len(text)
        channel = sc.CHANNELS[lane]
        for i, c in enumerate(text):
            if c == ".":
                continue
            instrument, velocity, shift = DRUM_HITS[lane][c]
            note = mf.note_index(sc.PLAY_NOTE[instrument]) + shift
            song.note(g + i * rows_each, channel, note, instrument, velocity)


def bass_note(c, token):
    return root_note(c[0], 5) + {"R": 0, "5": 7, "8": 12}[token]


def arp_note(c, token):
    triad = TRIADS[c[1]]
    tones = list(triad) + [12 + i for i in triad]
    return root_note(c[0], 4) + tones[ARP_DEGREES[token]]


def place_voice(song, start, channel, field, bars, to_note):
    """Bass and arpeggio: patterns of chord-relative tokens."""
    if field == "hold":
        return
    if field == "-":
        song.cut(start, channel)
        return
    instrument = "bass" if channel == sc.CHANNELS["bass"] else "pluck"
    table = sc.BASS if instrument == "bass" else sc.ARPS
    for b, name in enumerate(bar_names(field)):
        for i, token in enumerate(bar_tokens(table[name])):
            g = start + b * sc.ROWS_PER_BAR + i * STEP_ROWS
            if token == "^":
                song.cut(g, channel)
            elif token != ".":
                song.note(g, channel, to_note(bars[b], token), instrument)


def place_lead(song, start, field):
    channel = sc.CHANNELS["lead"]
    if field == "hold":
        return
    if field == "-":
        song.cut(start, channel)
        return
    vibrato = field.endswith("~")
    name, part = field.rstrip("~").split(":")
    bars = theme_bars(name)[(int(part) - 1) * sc.BARS_PER_ORDER:int(part) * sc.BARS_PER_ORDER]
    sounding = False
    for b, tokens in enumerate(bars):
        for i, token in enumerate(tokens):
            g = start + b * sc.ROWS_PER_BAR + i * STEP_ROWS
            if token == "^":
                song.cut(g, channel)
                sounding = False
            elif token != ".":
                song.note(g, channel, mf.note_index(token), "lead")
                sounding = True
            if vibrato and sounding:
                for r in range(STEP_ROWS):
                    if r or token == ".":
                        song.vibrato.add(g + r)


def place_fx(song, start, token):
    channel = sc.CHANNELS["fx"]
    if token.startswith("crash@"):
        song.note(start + int(token[6:]), channel, mf.note_index(sc.PLAY_NOTE["crash"]), "crash")
    elif token == "riser":
        song.note(start, channel, mf.note_index(sc.PLAY_NOTE["riser"]), "riser")
    elif token == "riser2":
        song.note(start + ROWS // 2, channel, mf.note_index(sc.PLAY_NOTE["riser"]), "riser", offset=0.5)
    else:
        raise ValueError("unknown fx: " + token)


def envelope(points, g):
    points = [(o * ROWS + r, v) for o, r, v in points]
    if g <= points[0][0]:
        return points[0][1]
    for (g0, v0), (g1, v1) in zip(points, points[1:]):
        if g <= g1:
            return v0 + (v1 - v0) * (g - g0) / (g1 - g0)
    return points[-1][1]


def gain(part, g):
    value = envelope(sc.FADE_OUT, g)
    if part in sc.FADES:
        value *= envelope(sc.FADES[part], g)
    return value


def write_cells(song, sample_lengths):
    """Notes, then the effects in order of need: pace, volumes, the jump, pans, vibrato."""
    for pattern in song.patterns:
        pattern[0][0].set_effect(mf.SPEED, sc.SPEED)
        pattern[0][1].set_effect(mf.SPEED, sc.TEMPO)
    parts = {channel: part for part, channel in sc.CHANNELS.items()}
    for channel in range(mf.CHANNELS):
        base, current, sounding = 0.0, 0, False
        for g in range(song.rows):
            cell = song.cell(g, channel)
            event = song.events.get((g, channel))
            want = None
            if event and event[0] == "note":
                _, note, instrument, velocity, offset = event
                number, default = sc.INSTRUMENTS[instrument]
                cell.note, cell.sample = note, number
                if offset:
                    cell.set_effect(mf.SAMPLE_OFFSET, int(sample_lengths[number] * offset) >> 8)
                base, current, sounding = default * velocity, default, True
                want = round(base * gain(parts[channel], g))
            elif event:
                if not cell.has_effect():
                    cell.set_effect(mf.SET_VOLUME, 0)
                    base, current, sounding = 0.0, 0, False
            elif sounding:
                want = round(base * gain(parts[channel], g))
            if want is not None and want != current and not cell.has_effect():
                cell.set_effect(mf.SET_VOLUME, want)
                current = want
    song.cell(song.rows - 1, sc.CHANNELS["hat"]).set_effect(mf.JUMP, sc.LAST_ORDER)
    for pattern in song.patterns:
        for part, channel in sc.CHANNELS.items():
            pan = sc.PANS[part]
            for row in pattern:
                if not row[channel].has_effect():
                    row[channel].set_effect(mf.EXTENDED, 0x80 | pan)
                    break
    channel = sc.CHANNELS["lead"]
    for g in sorted(song.vibrato):
        cell = song.cell(g, channel)
        if not cell.has_effect():
            cell.set_effect(mf.VIBRATO, sc.VIBRATO)


def build_patterns(sample_lengths):
    song = Song(sc.LAST_ORDER + 1)
    place_orders(song)
    write_cells(song, sample_lengths)
    return song.patterns
