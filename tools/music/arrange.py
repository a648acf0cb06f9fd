"""Turns the score (score.py) into the module's patterns: notes from themes,
chords, bass and drum strings, then the effects, in order of need: what a
note cannot do without (slides, arpeggios, rolls, flams, cuts), its
velocity, the pace, volume slides, pans and vibrato."""
from tools.music import modfile as mf
from tools.music import score as sc

ROWS = mf.ROWS
STEP_ROWS = sc.ROWS_PER_BAR // 16  # a sixteenth

PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
             "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "sus2": (0, 2, 7)}
ARP_DEGREES = {"1": 0, "3": 1, "5": 2, "8": 3, "10": 4, "12": 5}
# The pad voices every chord inside one octave (MIDI A3 to G#4): the nearest
# inversion, so its voices move by steps from chord to chord.
PAD_LOWEST = 57

# Lane characters: (instrument, velocity, semitones from its play note).
DRUM_HITS = {
    "kick": {"x": ("kick", 1.0, 0), "k": ("kick", 0.7, 0)},
    "snare": {"g": ("ghost", 1.0, 0), "x": ("snare", 0.85, 0), "X": ("snare", 1.0, 0),
              "f": ("snare", 1.0, 0), "r": ("snare", 0.75, 0),
              "h": ("tom", 1.0, 4), "m": ("tom", 1.0, 0), "l": ("tom", 1.0, -5)},
    "hat": {"c": ("hat", 0.75, 0), "C": ("hat", 1.0, 0), "o": ("open", 1.0, 0)},
}
HAT_BREATH = [0.62, 0.78, 0.7, 0.85, 0.66, 0.74, 0.58]  # closed hats, bar by bar
FLAM_TICKS = 4   # the grace note falls this many ticks into the row before
ROLL_TICKS = 3   # E93: two hits a row


class Chord:
    """'C/E' -> root 0, tones (0, 4, 7), bass 4, symbol 'C'."""

    def __init__(self, name):
        symbol, _, bass = name.partition("/")
        pc, rest = PITCH_CLASSES[symbol[0]], symbol[1:]
        if rest[:1] in ("#", "b"):
            pc += 1 if rest[0] == "#" else -1
            rest = rest[1:]
        self.root, self.tones, self.symbol = pc % 12, QUALITIES[rest], symbol
        self.bass = Chord(bass).root if bass else self.root

    def pad_notes(self):
        """The voicing as MIDI notes."""
        notes = [PAD_LOWEST + (self.root + t - PAD_LOWEST) % 12 for t in self.tones]
        return sorted(notes)


def chord(name):
    return None if name == "-" else Chord(name)


def pad_chords():
    """Every chord the pad plays, in order of first use: symbol -> MIDI notes."""
    found = {}
    for row in sc.ORDERS:
        for name in row[1].split():
            c = chord(name)
            if c and c.symbol not in found:
                found[c.symbol] = c.pad_notes()
    return found


def instrument_numbers():
    """name -> (sample number, default volume), the pads after the rest."""
    table = dict(sc.INSTRUMENTS)
    for i, symbol in enumerate(pad_chords()):
        table["pad " + symbol] = (len(sc.INSTRUMENTS) + 1 + i, sc.PAD_VOLUME)
    return table


def root_note(pc, lowest):
    """The tracker note of pitch class pc in the octave that starts at pitch class `lowest`."""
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
        self.events = {}   # (row, channel) -> ("note", note, instrument, velocity) | ("cut",)
        self.needs = {}    # (row, channel) -> (effect, param) the note cannot do without
        self.vibrato = {}  # row of the lead -> 4xy parameter
        self.lead_notes = []  # (row, note, rows it lasts, cut at its end) of the order being placed
        self.arp_pans = {}    # order -> pan of the arp channel

    def cell(self, g, channel):
        return self.patterns[g // ROWS][g % ROWS][channel]

    def note(self, g, channel, note, instrument, velocity=1.0):
        self.events[(g, channel)] = ("note", note, instrument, velocity)
        self.needs.pop((g, channel), None)

    def cut(self, g, channel):
        self.events[(g, channel)] = ("cut",)
        self.needs[(g, channel)] = (mf.SET_VOLUME, 0)

    def need(self, g, channel, effect, param):
        self.needs[(g, channel)] = (effect, param)


def place_orders(song):
    ch = sc.CHANNELS
    pad_chord = None
    for order, chords, drums, bass, lead, arp, pad, fx in sc.ORDERS:
        start = order * ROWS
        bars = [chord(c) for c in chords.split()]
        for b, name in enumerate(bar_names(drums)):
            if name != "-":
                place_drum_bar(song, start + b * sc.ROWS_PER_BAR, sc.DRUMS[name])
        place_voice(song, start, ch["bass"], bass, bars, sc.BASS, bass_note)
        place_lead(song, start, lead)
        place_arp(song, order, arp, bars)
        if pad == "on":
            for b, c in enumerate(bars):
                if c.symbol != pad_chord:
                    song.note(start + b * sc.ROWS_PER_BAR, ch["pad"], mf.note_index("C-3"), "pad " + c.symbol)
                    pad_chord = c.symbol
        elif pad == "-":
            song.cut(start, ch["pad"])
            pad_chord = None
        for token in fx.split():
            place_fx(song, start, token)
    last = sc.LAST_ORDER * ROWS
    for channel in range(2, mf.CHANNELS):
        song.cut(last, channel)


def drum_hits(bar, b):
    """The bar's hits as (lane, step of 16 or 32, character), varied by its
    place in its four-bar phrase: the hats breathe, the second bar gains a
    ghost note, the fourth a kick pickup."""
    lanes = {lane: text.replace(" ", "") for lane, text in bar.items()}
    for lane, text in lanes.items():
        if sc.ROWS_PER_BAR % len(text):
            raise ValueError("a drum lane needs a length that divides the bar: " + text)
    kick, snare = lanes.get("kick", ""), lanes.get("snare", "")
    if len(kick) == 16 and b % 4 == 3 and kick[15] == "." and snare[14:16] in ("", ".."):
        lanes["kick"] = kick[:15] + "k"
    if len(snare) == 16 and "x" in snare and b % 4 == 1 and snare[7] == "." and snare[6] == ".":
        lanes["snare"] = snare[:7] + "g" + snare[8:]
    for lane, text in lanes.items():
        for i, c in enumerate(text):
            if c != ".":
                yield lane, len(text), i, c


def place_drum_bar(song, g, bar):
    b = g // sc.ROWS_PER_BAR
    for lane, steps, i, c in drum_hits(bar, b):
        rows_each = sc.ROWS_PER_BAR // steps
        channel = sc.CHANNELS[lane]
        instrument, velocity, shift = DRUM_HITS[lane][c]
        if c == "c":
            velocity = HAT_BREATH[(3 * b + i) % len(HAT_BREATH)]
        note = mf.note_index(sc.PLAY_NOTE[instrument]) + shift
        row = g + i * rows_each
        song.note(row, channel, note, instrument, velocity)
        if c == "r":
            for r in range(rows_each):
                song.need(row + r, channel, mf.EXTENDED, mf.RETRIGGER | ROLL_TICKS)
        elif c == "f" and (row - 1, channel) not in song.events:
            song.note(row - 1, channel, mf.note_index(sc.PLAY_NOTE["ghost"]), "ghost")
            song.need(row - 1, channel, mf.EXTENDED, mf.NOTE_DELAY | FLAM_TICKS)


def bass_note(c, token):
    if token == "R":
        return root_note(c.bass, 5)
    return root_note(c.root, 5) + {"5": 7, "8": 12}[token]


def arp_note(c, token):
    tones = list(c.tones[:3]) + [12 + i for i in c.tones[:3]]
    return root_note(c.root, 4) + tones[ARP_DEGREES[token]]


def place_voice(song, start, channel, field, bars, table, to_note, instrument=None):
    """Bass and arpeggios: patterns of chord-relative tokens."""
    if field == "hold":
        return
    if field == "-":
        song.cut(start, channel)
        return
    for b, name in enumerate(bar_names(field)):
        if name == "-":
            song.cut(start + b * sc.ROWS_PER_BAR, channel)
            continue
        inst = instrument or ("bass_hi" if name.endswith("*") else "bass")
        arp_param = None
        for i, token in enumerate(bar_tokens(table[name.rstrip("*")])):
            g = start + b * sc.ROWS_PER_BAR + i * STEP_ROWS
            c = bars[b]
            if token == "^":
                song.cut(g, channel)
                arp_param = None
            elif token == "C":
                song.note(g, channel, root_note(c.root, 4), inst)
                arp_param = (c.tones[1] << 4) | c.tones[2]
            elif token != ".":
                song.note(g, channel, to_note(c, token), inst)
                arp_param = None
            if arp_param:
                for r in range(STEP_ROWS):
                    if r or token != "^":
                        song.need(g + r, channel, mf.ARPEGGIO, arp_param)


def vibrato_param(note):
    """4xy whose swing stays near ±25 cents: the depth is in periods, which
    shrink as the pitch rises."""
    depth = max(1, int(mf.PERIODS[note] * 0.0165 / 1.75))
    return (sc.VIBRATO_SPEED << 4) | min(depth, 15)


def place_lead(song, start, field):
    channel = sc.CHANNELS["lead"]
    song.lead_notes = []
    if field == "hold":
        return
    if field == "-":
        song.cut(start, channel)
        return
    name, _, part = field.partition(":")
    part, _, lift = part.partition("+")
    lift = int(lift or 0)
    bars = theme_bars(name)[(int(part) - 1) * sc.BARS_PER_ORDER:int(part) * sc.BARS_PER_ORDER]
    tokens = [t for bar in bars for t in bar]
    notes = []  # [row, note, rows, cut at end]
    for i, token in enumerate(tokens):
        g = start + i * STEP_ROWS
        if token == "^":
            if notes and notes[-1][3] is False:
                notes[-1][3] = True
            song.cut(g, channel)
        elif token != ".":
            notes.append([g, mf.note_index(token) + lift, 0, False])
        if notes and not notes[-1][3]:
            notes[-1][2] += STEP_ROWS
    previous = None
    for g, note, rows, _ in notes:
        song.note(g, channel, note, "lead")
        legato = previous and previous[0] + previous[2] == g and not previous[3]
        strong_beat = (g - start) % (2 * sc.BEAT_ROWS) == 0  # the first or third
        if legato and strong_beat and previous[2] >= 4 and 1 <= abs(note - previous[1]) <= 3:
            song.need(g, channel, mf.TONE_PORTA, sc.SLIDE_SPEED)
            song.need(g + 1, channel, mf.TONE_PORTA, sc.SLIDE_SPEED)
        if rows >= sc.VIBRATO_NOTES:
            for r in range(sc.VIBRATO_FROM, rows):
                song.vibrato[g + r] = vibrato_param(note)
        previous = (g, note, rows, _)
    song.lead_notes = [tuple(n) for n in notes]


def place_arp(song, order, field, bars):
    start, channel = order * ROWS, sc.CHANNELS["arp"]
    kind, _, pattern = field.partition(":")
    song.arp_pans[order] = sc.ARP_PANS.get(kind, sc.PANS["arp"])
    if kind in ("echo", "double"):
        song.cut(start, channel)
        instrument, velocity, delay = ("lead", sc.ECHO_VELOCITY, sc.ECHO_ROWS) if kind == "echo" else ("square", 1.0, 0)
        for g, note, rows, cut in song.lead_notes:
            if g + delay < start + ROWS:
                song.note(g + delay, channel, note, instrument, velocity)
            if cut and g + delay + rows < start + ROWS:
                song.cut(g + delay + rows, channel)
    elif kind == "bell":
        place_voice(song, start, channel, pattern, bars, sc.ARPS, arp_note, "bell")
    elif kind == "chip":
        place_voice(song, start, channel, kind, bars, sc.ARPS, arp_note, "square")
    else:
        place_voice(song, start, channel, field, bars, sc.ARPS, arp_note, "pluck")


def place_fx(song, start, token):
    channel = sc.CHANNELS["fx"]
    kind, _, at = token.partition("@")
    if kind == "crash":
        song.note(start + int(at), channel, mf.note_index(sc.PLAY_NOTE["crash"]), "crash")
    elif kind == "riser":
        song.note(start, channel, mf.note_index(sc.PLAY_NOTE["riser"]), "riser")
    elif kind == "riser2":
        song.note(start + ROWS // 2, channel, mf.note_index(sc.PLAY_NOTE["riser"]), "riser")
        song.need(start + ROWS // 2, channel, mf.SAMPLE_OFFSET, -1)  # half way in: filled in by write_cells
    elif kind == "stop":
        for g in range(start + int(at), start + ROWS):
            song.vibrato.pop(g, None)
            for c in range(mf.CHANNELS):
                song.events.pop((g, c), None)
                song.needs.pop((g, c), None)
        for c in range(mf.CHANNELS):
            song.cut(start + int(at), c)
    else:
        raise ValueError("unknown fx: " + token)


def envelope(points, g):
    points = [(o * ROWS + r, v) for o, r, v in points]
    if points != sorted(points, key=lambda p: p[0]):
        raise ValueError("envelope points out of order")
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


PACE_CHANNELS = ("fx", "pad", "arp", "bass", "lead", "hat", "snare", "kick")


def write_cells(song, instruments, sample_lengths):
    parts = {channel: part for part, channel in sc.CHANNELS.items()}
    wants = {}  # (row, channel) -> volume the part should have from that row on
    for (g, channel), event in sorted(song.events.items()):
        cell = song.cell(g, channel)
        if event[0] == "note":
            _, note, instrument, velocity = event
            cell.note, cell.sample = note, instruments[instrument][0]
    for (g, channel), (effect, param) in sorted(song.needs.items()):
        if effect == mf.SAMPLE_OFFSET:
            param = sample_lengths[song.cell(g, channel).sample] // 2 >> 8
        song.cell(g, channel).set_effect(effect, param)
    # velocities, where the note's slot is free
    for channel in range(mf.CHANNELS):
        base, current = 0.0, 0
        for g in range(song.rows):
            cell, event = song.cell(g, channel), song.events.get((g, channel))
            if event and event[0] == "note":
                default = instruments[event[2]][1]
                base, current = default * event[3], default
                want = round(base * gain(parts[channel], g))
                if want != current and not cell.has_effect():
                    cell.set_effect(mf.SET_VOLUME, want)
                    current = want
            elif event:
                base, current = 0.0, 0
            wants[(g, channel)] = (round(base * gain(parts[channel], g + 1)), current, event)
    for pattern in song.patterns:
        free = [row0[sc.CHANNELS[p]] for row0 in pattern[:1] for p in PACE_CHANNELS
                if not row0[sc.CHANNELS[p]].has_effect()]
        if len(free) < 2:
            raise ValueError("no room for the pace on a first row")
        free[0].set_effect(mf.SPEED, sc.SPEED)
        free[1].set_effect(mf.SPEED, sc.TEMPO)
    write_slides(song, wants)
    song.cell(song.rows - 1, sc.CHANNELS["hat"]).set_effect(mf.JUMP, sc.LAST_ORDER)
    for o, pattern in enumerate(song.patterns):
        for part, channel in sc.CHANNELS.items():
            pan = song.arp_pans.get(o, sc.PANS[part]) if part == "arp" else sc.PANS[part]
            for row in pattern:
                if not row[channel].has_effect():
                    row[channel].set_effect(mf.EXTENDED, mf.PAN | pan)
                    break
    for g, param in sorted(song.vibrato.items()):
        cell = song.cell(g, sc.CHANNELS["lead"])
        if not cell.has_effect():
            cell.set_effect(mf.VIBRATO, param)


def write_slides(song, wants):
    """Fades as volume slides: each row, the slide that brings the volume
    nearest to where the envelope wants it by the next row."""
    ticks = sc.SPEED - 1
    for channel in range(mf.CHANNELS):
        current = 0
        for g in range(song.rows):
            want, at_note, event = wants[(g, channel)]
            cell = song.cell(g, channel)
            if event:
                current = at_note
                if cell.effect == mf.SET_VOLUME:
                    current = cell.param
            if event and event[0] == "cut":
                continue
            steps = max(-15, min(15, round((want - current) / ticks)))
            if want == 0 and current > 0:
                steps = -min(15, -(-current // ticks))  # all the way down
            if steps and not cell.has_effect():
                cell.set_effect(mf.VOLUME_SLIDE, steps << 4 if steps > 0 else -steps)
                current = max(0, min(64, current + steps * ticks))


def build_patterns(sample_lengths):
    song = Song(sc.LAST_ORDER + 1)
    place_orders(song)
    write_cells(song, instrument_numbers(), sample_lengths)
    return song.patterns
