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
    "snare": {"g": ("snare", sc.GHOST_VELOCITY, 0), "x": ("snare", 0.85, 0), "X": ("snare", 1.0, 0),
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
        for bar in bar_chords(row[1]):
            for _, c in bar:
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


def bar_chords(field):
    """The order's chords, one or two a bar ("F,G": G from the bar's middle):
    a list per bar of (first step, Chord)."""
    bars = []
    for name in field.split():
        halves = name.split(",")
        bars.append([(i * 16 // len(halves), chord(h)) for i, h in enumerate(halves)])
    return bars


def chord_at(bar, step):
    """The chord sounding at `step` (0-15) of a bar from bar_chords."""
    return [c for first, c in bar if first <= step][-1]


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
        self.lead_notes = []  # (row, note, rows it lasts, cut at its end) over the whole song
        self.arp_pans = {}    # order -> pan of the arp channel
        self.halves = []      # the chord of every half bar of the song (None where there is none)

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
    song.halves = [c for row in sc.ORDERS for bar in bar_chords(row[1])
                   for c in ([chord_at(bar, 0), chord_at(bar, 8)])]
    place_lead(song, [row[4] for row in sc.ORDERS])
    for order, chords, drums, bass, lead, arp, pad, fx in sc.ORDERS:
        start = order * ROWS
        bars = bar_chords(chords)
        for b, name in enumerate(bar_names(drums)):
            if name != "-":
                place_drum_bar(song, start + b * sc.ROWS_PER_BAR, sc.DRUMS[name])
        place_voice(song, start, ch["bass"], bass, bars, sc.BASS, bass_note)
        place_arp(song, order, arp, bars)
        if pad == "on":
            for b, bar in enumerate(bars):
                for first, c in bar:
                    if c.symbol != pad_chord:
                        song.note(start + b * sc.ROWS_PER_BAR + first * STEP_ROWS, ch["pad"], mf.note_index("C-3"),
                                  "pad " + c.symbol)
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
        if c == "r" and rows_each == 1 and i % 2:
            # a roll a row a hit: every other row retriggers only, so that the
            # hits between carry their volume and the roll can swell
            song.need(row, channel, mf.EXTENDED, mf.RETRIGGER | ROLL_TICKS)
            continue
        song.note(row, channel, note, instrument, velocity)
        if c == "r" and rows_each > 1:
            for r in range(rows_each):
                song.need(row + r, channel, mf.EXTENDED, mf.RETRIGGER | ROLL_TICKS)
        elif c == "f" and (row - 1, channel) not in song.events:
            song.note(row - 1, channel, mf.note_index(sc.PLAY_NOTE["snare"]), "snare", sc.GHOST_VELOCITY)
            song.need(row - 1, channel, mf.EXTENDED, mf.NOTE_DELAY | FLAM_TICKS)


SCALE = (9, 11, 0, 2, 4, 5, 7)  # A minor: where an approach note steps from


def approach(target):
    """The scale step below a tracker note (a semitone when it is not in the scale)."""
    for d in (1, 2):
        if (target - d) % 12 in SCALE:
            return target - d
    return target - 1


def bass_note(c, token, after):
    """R root (or the chord's bass note), 3 third, 5 fifth, 7 seventh, 8
    octave; a steps into the bass note of the chord that comes after."""
    if token == "R":
        return root_note(c.bass, 5)
    if token == "a":
        target = root_note(after.bass, 5)
        return approach(target) if target >= 2 else target + 2
    if token == "7":
        return root_note(c.root, 5) + (c.tones[3] if len(c.tones) > 3 else 10)
    return root_note(c.root, 5) + {"3": c.tones[1], "5": 7, "8": 12}[token]


def arp_note(c, token, _after):
    tones = list(c.tones[:3]) + [12 + i for i in c.tones[:3]]
    return root_note(c.root, 4) + 12 + tones[ARP_DEGREES[token]]


def chord_after(song, half):
    """The next chord that differs from the one of half-bar `half`."""
    for c in song.halves[half + 1:]:
        if c is not None and (song.halves[half] is None or c.symbol != song.halves[half].symbol or c.bass != song.halves[half].bass):
            return c
    return song.halves[half]


def place_voice(song, start, channel, field, bars, table, to_note, instrument=None, shift=0):
    """Bass and arpeggios: patterns of chord-relative tokens, `shift` semitones off."""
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
            c = chord_at(bars[b], i)
            if token == "^":
                song.cut(g, channel)
                arp_param = None
            elif token == "C":
                song.note(g, channel, root_note(c.root, 4) + 12 + shift, inst)
                arp_param = (c.tones[1] << 4) | c.tones[2]
            elif token != ".":
                half = g // (sc.ROWS_PER_BAR // 2)
                song.note(g, channel, to_note(c, token, chord_after(song, half)) + shift, inst)
                arp_param = None
            if arp_param:
                for r in range(STEP_ROWS):
                    if r or token != "^":
                        song.need(g + r, channel, mf.ARPEGGIO, arp_param)


def sounding(note, instrument):
    """The MIDI note a tracker note plays on an instrument."""
    return note - mf.note_index("C-3") + sc.SOUNDS_AT_C3[instrument]


def voice_range(bars, pattern, table, to_note):
    notes = []
    for b, name in enumerate(bar_names(pattern)):
        if name == "-":
            continue
        for i, token in enumerate(bar_tokens(table[name])):
            c = chord_at(bars[b], i)
            if token == "C":
                notes += [root_note(c.root, 4) + 12, root_note(c.root, 4) + 12 + c.tones[2]]
            elif token not in (".", "^"):
                notes.append(to_note(c, token, c))
    return (min(notes), max(notes)) if notes else None


def under_the_lead(song, order, bars, pattern, instrument):
    """Octaves to move an arpeggio so that it stays in the tracker's range and,
    where it can, under the lead's lowest note in the order."""
    start = order * ROWS
    lead = [n for g, n, _, _ in song.lead_notes if start <= g < start + ROWS]
    span = voice_range(bars, pattern, sc.ARPS, arp_note) if pattern != "hold" else None
    if not span:
        return 0
    low, high = span
    fits = [s for s in (0, -12, -24) if low + s >= 0 and high + s < len(mf.PERIODS)]
    under = [s for s in fits if lead and sounding(high + s, instrument) < sounding(min(lead), "lead")]
    return (under or fits or [0])[0]


def lead_tokens(fields):
    """The lead's line over the whole song, a token a sixteenth: tracker
    notes, "." (holds, also over a barline into the next order) and "^"."""
    tokens = []
    for field in fields:
        if field == "hold":
            tokens += ["."] * (ROWS // STEP_ROWS)
            continue
        if field == "-":
            tokens += ["^"] + ["."] * (ROWS // STEP_ROWS - 1)
            continue
        name, _, part = field.partition(":")
        part, _, lift = part.partition("+")
        bars = theme_bars(name)[(int(part) - 1) * sc.BARS_PER_ORDER:int(part) * sc.BARS_PER_ORDER]
        tokens += [t if t in (".", "^") else mf.note_index(t) + int(lift or 0) for bar in bars for t in bar]
    return tokens


def vibrato_depths(note):
    """4xy depths for a note, shallow to deep. A depth step swings the period
    by 1.2 to 1.5 periods (as libxmp plays it), a larger share of the short
    periods high up: the deepest stays under ±30 cents."""
    top = max(1, min(15, int(mf.PERIODS[note] * 0.0095)))
    return [top - 2, top - 1, top] if top >= 3 else [top]


FADE_BY = 24  # volume a phrase's last note loses over its second half


def place_lead(song, fields):
    """The lead's notes, and how each is shaped: velocity by where it falls
    in the bar, slides into steps after a held note, vibrato on the long notes
    the phrase lets sing (deepening and quickening over the note), and fades
    on the notes that end a phrase."""
    channel = sc.CHANNELS["lead"]
    tokens = lead_tokens(fields)
    notes = []  # [row, note, rows, cut at end]
    rest_after = {}
    for i, token in enumerate(tokens):
        g = i * STEP_ROWS
        if token == "^":
            if notes and notes[-1][3] is False and notes[-1][0] + notes[-1][2] == g:
                notes[-1][3] = True
                nxt = next((k for k in range(i + 1, len(tokens)) if tokens[k] not in (".", "^")), len(tokens))
                rest_after[len(notes) - 1] = (nxt - i) * STEP_ROWS
            song.cut(g, channel)
        elif token != ".":
            notes.append([g, token, 0, False])
        if notes and not notes[-1][3] and token != "^":
            notes[-1][2] += STEP_ROWS
    previous, sung = None, 0
    for k, (g, note, rows, cut) in enumerate(notes):
        at = g % sc.ROWS_PER_BAR
        phrase_start = previous is None or previous[3] or previous[0] + previous[2] < g
        velocity = 1.0 if at == 0 or phrase_start else 0.94 if at % 8 == 0 else 0.88 if at % 4 == 0 else 0.8
        song.note(g, channel, note, "lead", velocity)
        legato = previous and previous[0] + previous[2] == g and not previous[3]
        step = abs(note - previous[1]) if previous else 0
        if legato and previous[2] >= 4 and 1 <= step <= 4 and (at % 16 == 0 or rows >= 8):
            speed = sc.SLIDE_SPEEDS[min(step, 3) - 1] if rows < 12 else sc.SLIDE_SPEEDS[-1]
            song.need(g, channel, mf.TONE_PORTA, speed)
            song.need(g + 1, channel, mf.TONE_PORTA, speed)
        fade_from = g + rows
        if k in rest_after and rest_after[k] >= 4 and rows >= 6:
            fade_from = g + max(2, rows // 2)
        vibrato = rows >= sc.VIBRATO_NOTES and (fade_from < g + rows or sung % 3 != 2)
        if rows >= sc.VIBRATO_NOTES:
            sung += 1
        if vibrato:
            depths = vibrato_depths(note)
            span = rows - sc.VIBRATO_FROM
            for r in range(sc.VIBRATO_FROM, rows):
                level = min(len(depths) - 1, (r - sc.VIBRATO_FROM) * len(depths) // span)
                song.vibrato[g + r] = ((sc.VIBRATO_SPEED + level) << 4) | depths[level]
        if fade_from < g + rows:
            down = max(1, min(15, round(FADE_BY / ((sc.SPEED - 1) * (g + rows - fade_from)))))
            for r in range(fade_from, g + rows):
                effect = mf.VIBRATO_SLIDE if vibrato and r - g >= sc.VIBRATO_FROM else mf.VOLUME_SLIDE
                song.need(r, channel, effect, down)
        previous = (g, note, rows, cut)
    song.lead_notes = [tuple(n) for n in notes]


def place_arp(song, order, field, bars):
    start, channel = order * ROWS, sc.CHANNELS["arp"]
    kind, _, pattern = field.partition(":")
    song.arp_pans[order] = sc.ARP_PANS.get(kind, sc.PANS["arp"])
    if kind in ("echo", "double"):
        song.cut(start, channel)
        instrument, velocity, delay = ("lead", sc.ECHO_VELOCITY, sc.ECHO_ROWS) if kind == "echo" else ("square", 1.0, 0)
        up = 12  # both stand an octave over the lead
        for g, note, rows, cut in song.lead_notes:
            if not start <= g < start + ROWS:
                continue
            if g + delay < start + ROWS:
                song.note(g + delay, channel, min(note + up, len(mf.PERIODS) - 1), instrument, velocity)
            if cut and g + delay + rows < start + ROWS:
                song.cut(g + delay + rows, channel)
    elif kind == "bell":
        place_voice(song, start, channel, pattern, bars, sc.ARPS, arp_note, "bell",
                    under_the_lead(song, order, bars, pattern, "bell"))
    elif kind == "chip":
        place_voice(song, start, channel, kind, bars, sc.ARPS, arp_note, "chip",
                    under_the_lead(song, order, bars, kind, "chip"))
    else:
        place_voice(song, start, channel, field, bars, sc.ARPS, arp_note, "pluck",
                    under_the_lead(song, order, bars, field, "pluck"))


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
