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


def best_loop(hz, rate, shortest, longest):
    """Even loop length L and cycle count k with k * rate / L closest to hz."""
    best = None
    for length in range(shortest - shortest % 2, longest + 1, 2):
        cycles = max(1, round(hz * length / rate))
        error = abs(math.log2(cycles * rate / length / hz))
        if best is None or error < best[0] - 1e-12:
            best = (error, length, cycles)
    return best[1], best[2]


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
    out = []
    for i, (t, phase) in enumerate(_falling_sine(rate, 0.36, 44.0, 120.0, 0.035)):
        body = math.sin(phase) * math.exp(-t / 0.16)
        click = math.exp(-t / 0.003) * 0.4
        out.append(body + click * (1.0 if i % 2 == 0 else -1.0) * 0.3)
    fade = int(rate * 0.02)
    for i in range(fade):
        out[-1 - i] *= i / fade
    return _normalise(out)


def snare(rate):
    noise = Noise(0x5EED0001)
    raw = [noise.next() for _ in range(int(rate * 0.26))]
    hiss = _high_pass(raw, 0.25)
    out = []
    for i, h in enumerate(hiss):
        t = i / rate
        tone = math.sin(2.0 * math.pi * 190.0 * t) * math.exp(-t / 0.06)
        out.append(math.tanh(1.8 * (0.6 * tone + h * math.exp(-t / 0.1))))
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


def looped_tone(root_midi, partials, attack_s, envelope, brightness=None, loop_range=(1500, 4000)):
    """A tone whose C-3 sounds `root_midi`, with an attack of attack_s that
    settles into a loop of whole cycles; envelope and brightness are held at
    their values at the loop start."""
    hz = note_hz(root_midi)
    length, cycles = best_loop(hz, C3_RATE, *loop_range)
    exact = cycles * C3_RATE / length
    start = int(attack_s * C3_RATE) // 2 * 2
    settle = start / C3_RATE  # from here on the tone is constant
    data = _additive(C3_RATE, exact, partials, start + length, lambda t: envelope(min(t, settle)),
                     (lambda t: brightness(min(t, settle))) if brightness else None)
    return _normalise(data), start, length


def saw_partials(count, even=1.0):
    return [(1.0 if j % 2 == 0 else even) / (j + 1) for j in range(count)]


def bass(root_midi):
    return looped_tone(root_midi, saw_partials(24), 0.25,
                       lambda t: 0.72 + 0.28 * math.exp(-t / 0.05),
                       lambda t: 0.45 - 0.35 * math.exp(-t / 0.04))


def lead(root_midi):
    return looped_tone(root_midi, saw_partials(14, even=0.45), 0.1,
                       lambda t: min(1.0, t / 0.01) * (0.85 + 0.15 * math.exp(-t / 0.03)),
                       None, loop_range=(1200, 3000))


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


def chord_pad(root_midi, intervals):
    """A chord in one sample: two slightly detuned voices per chord tone, each
    a soft saw, all whole cycles over one loop of about a second."""
    tones = [note_hz(root_midi + i) for i in intervals]
    best = None
    for length in range(15000, 18002, 2):
        bins = [max(1, round(f * length / C3_RATE)) for f in tones]
        error = max(abs(math.log2(b * C3_RATE / length / f)) for b, f in zip(bins, tones))
        if best is None or error < best[0] - 1e-12:
            best = (error, length, bins)
    _, length, bins = best
    start = int(C3_RATE * 0.06) // 2 * 2
    partials = [1.0, 0.4, 0.22, 0.12, 0.06]
    out = []
    for i in range(start + length):
        s = 0.0
        for b in bins:
            for detune in (0, 1):
                w = 2.0 * math.pi * (b + detune) / length
                for j, a in enumerate(partials):
                    s += a * math.sin(w * (j + 1) * i + detune * 1.3)
        out.append(s * min(1.0, i / start))
    return _normalise(out), start, length
