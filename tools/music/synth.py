"""The instruments of the show's module, synthesised from sine waves and
seeded noise; nothing here is sampled from anywhere.

Every sample is a list of floats in -1..1 at the rate it will be played back
at (see `rate_of`), turned into signed bytes by `to_bytes`. A looped sample
returns (data, loop_start, loop_length): the loop holds whole cycles of every
partial, so it seams without a click.
"""
import math

# Amiga PAL clock over two: a period p plays a sample at PAULA / p hertz.
PAULA = 3546895.0
C3_PERIOD = 214
C3_RATE = PAULA / C3_PERIOD  # 16,574 Hz


def rate_of(period):
    return PAULA / period


def note_hz(midi):
    """Equal temperament, A4 = 440 Hz, MIDI numbering (C4 = 60)."""
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Noise:
    """xorshift32: the same noise on every run and every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def to_bytes(samples, gain=1.0):
    """Signed 8-bit, rounded half away from zero, clamped."""
    out = bytearray()
    for s in samples:
        v = s * gain * 127.0
        v = int(v + 0.5) if v >= 0 else -int(-v + 0.5)
        out.append(max(-127, min(127, v)) & 0xFF)
    if len(out) % 2:  # lengths are counted in words
        out.append(0)
    return bytes(out)


def _one_pole(samples, coefficient):
    """Low-pass: y += c (x - y)."""
    y, out = 0.0, []
    for x in samples:
        y += coefficient * (x - y)
        out.append(y)
    return out


def _high_pass(samples, coefficient):
    low = _one_pole(samples, coefficient)
    return [x - l for x, l in zip(samples, low)]


def _normalise(samples, peak=1.0):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# --- drums ---------------------------------------------------------------

def _falling_sine(rate, seconds, low_hz, drop_hz, drop_s):
    """(time, phase) of a sine that falls from low + drop Hz towards low."""
    phase = 0.0
    for i in range(int(rate * seconds)):
        t = i / rate
        phase += 2.0 * math.pi * (low_hz + drop_hz * math.exp(-t / drop_s)) / rate
        yield t, phase


def kick(rate):
    """A short falling sine, tuned low (48 Hz) under the bass, with a soft
    noise tick for its attack."""
    noise = Noise(0x0C1C0001)
    tick = _one_pole([noise.next() for _ in range(int(rate * 0.3))], 0.35)
    out = []
    for i, (t, phase) in enumerate(_falling_sine(rate, 0.3, 48.0, 110.0, 0.03)):
        body = math.sin(phase) * math.exp(-t / 0.1)
        out.append(math.tanh(1.4 * body) + tick[i] * math.exp(-t / 0.004) * 0.5)
    fade = int(rate * 0.02)
    for i in range(fade):
        out[-1 - i] *= i / fade
    return _normalise(out)


def snare(rate):
    """Two layers: a tuned body with its rattle, and a clap of three quick
    noise bursts."""
    noise = Noise(0x5EED0001)
    raw = [noise.next() for _ in range(int(rate * 0.3))]
    hiss = _high_pass(raw, 0.25)
    clap = _high_pass(_one_pole([noise.next() for _ in raw], 0.6), 0.12)
    out = []
    for i, h in enumerate(hiss):
        t = i / rate
        tone = (math.sin(2.0 * math.pi * 185.0 * t) + 0.5 * math.sin(2.0 * math.pi * 330.0 * t)) * math.exp(-t / 0.05)
        bursts = sum(math.exp(-(t - d) / 0.006) for d in (0.0, 0.011, 0.022) if t >= d)
        tail = math.exp(-t / 0.12)
        out.append(math.tanh(1.8 * (0.5 * tone + h * tail + 0.8 * clap[i] * (0.6 * bursts + tail))))
    return _normalise(out)


def tom(rate):
    out = [math.sin(phase) * math.exp(-t / 0.11) for t, phase in _falling_sine(rate, 0.3, 150.0, 60.0, 0.05)]
    return _normalise(out)


def hat(rate, seconds, decay, seed):
    noise = Noise(seed)
    raw = [noise.next() for _ in range(int(rate * seconds))]
    hiss = _high_pass(_high_pass(raw, 0.5), 0.5)
    return _normalise([h * math.exp(-(i / rate) / decay) for i, h in enumerate(hiss)])


def crash(rate):
    noise = Noise(0xC4A5B001)
    raw = [noise.next() for _ in range(int(rate * 1.4))]
    hiss = _high_pass(raw, 0.3)
    out = [h * math.exp(-(i / rate) / 0.45) for i, h in enumerate(hiss)]
    fade = int(rate * 0.1)
    for i in range(fade):
        out[-1 - i] *= i / fade
    return _normalise(out)


def riser(rate, seconds):
    """Noise through a band that climbs, growing louder, over `seconds`."""
    noise = Noise(0x215E2001)
    out, low, band = [], 0.0, 0.0
    n = int(rate * seconds)
    for i in range(n):
        x = i / n
        c = 0.02 + 0.5 * x * x  # the band's centre climbs
        low += c * (noise.next() - low)
        band += c * (low - band)
        out.append((low - band) * (0.08 + 0.92 * x ** 1.7))
    return _normalise(out)


# --- pitched instruments ---------------------------------------------------

def _additive(rate, hz, partials, length, envelope, brightness=None):
    """Sum of harmonics j * hz with amplitudes `partials`, shaped over time.
    brightness(t) scales harmonic j by exp(-(j - 1) * brightness(t))."""
    out = []
    w = 2.0 * math.pi * hz / rate
    usable = [(j + 1, a) for j, a in enumerate(partials) if (j + 1) * hz < rate * 0.45]
    for i in range(length):
        t = i / rate
        b = brightness(t) if brightness else 0.0
        s = 0.0
        for j, a in usable:
            s += a * math.exp(-(j - 1) * b) * math.sin(w * j * i)
        out.append(s * envelope(t))
    return out


def _table(partials, size=4096):
    """One cycle of a sum of harmonics, for `_voices`."""
    return [sum(a * math.sin(2.0 * math.pi * (j + 1) * i / size) for j, a in enumerate(partials) if a)
            for i in range(size)]


def _voices(length, cycles, tables, gains, phases):
    """Voices of whole cycles over `length` samples, each read from a cycle
    table: voice v plays cycles[v] cycles of tables[v] at gains[v]."""
    out = [0.0] * length
    for n, table, g, ph in zip(cycles, tables, gains, phases):
        size = len(table)
        for i in range(length):
            x = (n * i / length + ph) % 1.0 * size
            k = int(x)
            out[i] += g * (table[k] + (table[(k + 1) % size] - table[k]) * (x - k))
    return out


def band_limited(partials, hz, rate=C3_RATE):
    """The partials that stay under 0.45 of the rate at hz."""
    return [a if (j + 1) * hz < rate * 0.45 else 0.0 for j, a in enumerate(partials)]


def _loop_bins(tones, shortest, longest):
    """Even loop length and whole cycle counts that tune every tone best."""
    best = None
    for length in range(shortest - shortest % 2, longest + 1, 2):
        bins = [max(1, round(f * length / C3_RATE)) for f in tones]
        error = max(abs(math.log2(b * C3_RATE / length / f)) for b, f in zip(bins, tones))
        if best is None or error < best[0] - 1e-12:
            best = (error, length, bins)
    return best[1], best[2]


def chorus_tone(root_midi, partials, spread, attack_s, seconds=0.9, noise=0.0, seed=1, sweep=None, seam=None):
    """A looped tone of three voices, the outer two `spread` and `spread` + 1
    cycles a loop either side of the centre (a chorus; 0: one voice thickened
    in phase), over seeded noise
    `noise` loud. The attack runs `attack_s`; `sweep` (t -> 0..1) darkens
    the partials over the attack, a filter baked into the sample. `seam`
    (0..1) puts the loop's seam at that phase of one voice in phase (a
    square's flat top, not its edge)."""
    hz = note_hz(root_midi)
    want = int(C3_RATE * seconds)
    length, (n,) = _loop_bins([hz], want, want + 400)
    start = int(attack_s * C3_RATE) // 2 * 2
    parts = band_limited(partials, hz)
    cycles, gains = [n, n + spread, n - spread - 1 if spread else n], [1.0, 0.4, 0.4]
    phases = [0.0, 0.31, 0.67]
    table = _table(parts)
    if seam:
        phases = _smooth_seam(length, cycles, table, gains, phases, start % length)
    loop = _voices(length, cycles, [table] * 3, gains, phases)
    loop = _add_noise(loop, noise, seed)
    if start:
        bright = _table(band_limited([a * (1.0 + 1.5 * j / len(partials)) for j, a in enumerate(partials)], hz))
        attack = _voices(length, cycles, [bright] * 3, gains, phases)
        attack = _add_noise(attack, noise, seed)
        head = []
        for i in range(start):
            w = sweep(i / C3_RATE) if sweep else 0.0
            head.append((loop[i % length] * (1 - w) + attack[i % length] * w) * min(1.0, i / 40))
        data = head + loop[start % length:] + loop[:start % length]
    else:
        data = loop
    return _normalise(data), start, length


def _smooth_seam(length, cycles, table, gains, phases, at, tries=64):
    """The voices' phases, all turned by one amount, that make the smallest
    step between the samples either side of `at`, where the loop seams."""
    size = len(table)

    def value(i, turn):
        return sum(g * table[int(((n * i / length + p + turn) % 1.0) * size)] for n, g, p in zip(cycles, gains, phases))

    best = min(range(tries), key=lambda k: abs(value(at, k / tries) - value(at - 1, k / tries)))
    return [(p + best / tries) % 1.0 for p in phases]


def _add_noise(loop, amount, seed, dark=False):
    """Band-passed seeded noise, itself looped with the tone; `dark` keeps it
    under a few kilohertz, out of the top octave."""
    if not amount:
        return loop
    noise = Noise(seed)
    raw = [noise.next() for _ in loop] * 2
    low = _one_pole(_one_pole(raw, 0.3), 0.3) if dark else _one_pole(raw, 0.5)
    band = _high_pass(low, 0.08)[len(loop):]
    top = max(abs(v) for v in loop) or 1.0
    return [v + amount * top * b for v, b in zip(loop, band)]


def chord_voicing(midi_notes, partials, seconds=0.55, noise=0.0, seed=7):
    """A chord in one looped sample: each note a centre voice and two
    detuned ones, every note beating at its own rate so that their slow
    swells never line up into a hole. All voices start in phase: a new
    chord comes in at full strength."""
    tones = [note_hz(m) for m in midi_notes]
    want = int(C3_RATE * seconds)
    length, bins = _loop_bins(tones, want, want + 2000)
    cycles, tables, gains = [], [], []
    for k, (b, f) in enumerate(zip(bins, tones)):
        table = _table(band_limited(partials, f))
        for d, g in ((0, 1.0), (k + 1, 0.22), (-(k + 2), 0.22)):
            cycles.append(b + d)
            tables.append(table)
            gains.append(g)
    loop = _add_noise(_voices(length, cycles, tables, gains, [0.0] * len(cycles)), noise, seed, dark=True)
    start = 64
    head = [loop[i] * (i + 1) / start for i in range(start)]
    return _normalise(head + loop[start:] + loop[:start]), start, length


def equal_loudness(looped):
    """Scales looped samples (name -> (data, start, length)) to the RMS of
    the quietest loop, so that no chord change steps the level."""
    def rms(data, start, length):
        return math.sqrt(sum(v * v for v in data[start:start + length]) / length)
    levels = {name: rms(*made) for name, made in looped.items()}
    least = min(levels.values())
    return {name: ([v * least / levels[name] for v in data], start, length)
            for name, (data, start, length) in looped.items()}


def bell(root_midi, seconds=1.4):
    """A struck bell: inharmonic partials, the high ones dying first."""
    hz = note_hz(root_midi)
    partials = [(1.0, 1.0, 1.2), (2.0, 0.5, 0.7), (2.76, 0.45, 0.45), (5.4, 0.25, 0.2), (8.93, 0.12, 0.1)]
    n = int(C3_RATE * seconds)
    out = []
    for i in range(n):
        t = i / C3_RATE
        s = 0.0
        for ratio, a, decay in partials:
            if ratio * hz < C3_RATE * 0.45:
                s += a * math.exp(-t / decay) * math.sin(2.0 * math.pi * ratio * hz * t)
        out.append(s * min(1.0, t / 0.002))
    fade = int(C3_RATE * 0.05)
    for i in range(fade):
        out[-1 - i] *= i / fade
    return _normalise(out)


def square_partials(count):
    return [1.0 / (j + 1) if j % 2 == 0 else 0.0 for j in range(count)]


def saw_partials(count, even=1.0):
    return [(1.0 if j % 2 == 0 else even) / (j + 1) for j in range(count)]


def bass(root_midi, bright=1.0):
    """A saw bass whose filter closes over its first quarter second; `bright`
    opens it further (the drop's bass)."""
    partials = [a * math.exp(-0.09 * j / bright) for j, a in enumerate(saw_partials(40))]
    return chorus_tone(root_midi, partials, 0, 0.25, noise=0.01, seed=0xBA55,
                       sweep=lambda t: max(0.0, 1.0 - t / 0.25) ** 2)


def lead(root_midi, square=False, breath=0.02):
    """Three detuned saws (or squares, for the double), a little breath
    under them."""
    partials = square_partials(21) if square else saw_partials(20, even=0.6)
    return chorus_tone(root_midi, partials, 3 if square else 2, 0.08, noise=breath, seed=0x1EAD,
                       sweep=lambda t: max(0.0, 1.0 - t / 0.08), seam=True)


def chip(root_midi):
    """A plain looped square: the chip chords' voice, a short loop."""
    return chorus_tone(root_midi, square_partials(15), 0, 0.01, seconds=0.06, seam=True)


def pluck(root_midi):
    hz = note_hz(root_midi)
    n = int(C3_RATE * 0.42)
    data = _additive(C3_RATE, hz, saw_partials(12, even=0.7), n,
                     lambda t: math.exp(-t / 0.12) * min(1.0, t / 0.002),
                     lambda t: 0.25 + 6.0 * t)
    fade = int(C3_RATE * 0.03)
    for i in range(fade):
        data[-1 - i] *= i / fade
    return _normalise(data)
