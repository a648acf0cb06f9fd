"""Writes an 8-channel ProTracker module ("8CHN"): 31 sample slots, 64-row
patterns of 4-byte cells, signed 8-bit sample data."""
import struct

ROWS = 64
CHANNELS = 8
SAMPLE_SLOTS = 31
ORDER_SLOTS = 128

# ProTracker's periods at finetune 0, C-1 to B-3.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]

# Effects used by the score.
ARPEGGIO = 0x0      # 0xy: the note, +x, +y semitones, tick by tick
TONE_PORTA = 0x3    # 3xx: slide into the note
VIBRATO = 0x4
VIBRATO_SLIDE = 0x6  # 6xy: the vibrato goes on while the volume slides
SAMPLE_OFFSET = 0x9
VOLUME_SLIDE = 0xA  # Axy: up x or down y on every tick but the first
JUMP = 0xB
SET_VOLUME = 0xC
EXTENDED = 0xE  # E8x panning, E9x retrigger every x ticks, EDx note delay
PAN, RETRIGGER, NOTE_DELAY = 0x80, 0x90, 0xD0
SPEED = 0xF     # below 32: ticks a row; from 32: beats a minute


def note_index(name):
    """'C-1' is 0, 'B-3' is 35."""
    index = NAMES.index(name[:2].upper()) + 12 * (int(name[2]) - 1)
    if not 0 <= index < len(PERIODS):
        raise ValueError("note out of range: " + name)
    return index


def note_name(index):
    return NAMES[index % 12] + str(index // 12 + 1)


class Cell:
    __slots__ = ("note", "sample", "effect", "param")

    def __init__(self):
        self.note, self.sample, self.effect, self.param = None, 0, 0, 0

    def has_effect(self):
        return self.effect != 0 or self.param != 0

    def set_effect(self, effect, param):
        if self.has_effect():
            raise ValueError("cell already has an effect")
        self.effect, self.param = effect, param

    def pack(self):
        period = PERIODS[self.note] if self.note is not None else 0
        return bytes([
            (self.sample & 0xF0) | (period >> 8),
            period & 0xFF,
            ((self.sample & 0x0F) << 4) | self.effect,
            self.param,
        ])


def empty_pattern():
    return [[Cell() for _ in range(CHANNELS)] for _ in range(ROWS)]


class Sample:
    def __init__(self, name, data, volume=64, loop_start=0, loop_length=0):
        if len(data) % 2 or len(data) > 131070:
            raise ValueError("sample %s: %d bytes" % (name, len(data)))
        if loop_length and (loop_start % 2 or loop_length % 2 or loop_start + loop_length > len(data)):
            raise ValueError("sample %s: bad loop" % name)
        self.name, self.data, self.volume = name, data, volume
        self.loop_start, self.loop_length = loop_start, loop_length

    def header(self):
        loop_words = self.loop_length // 2 if self.loop_length else 1
        return struct.pack(">22sHBBHH", self.name.encode("ascii")[:22], len(self.data) // 2, 0,
                           self.volume, self.loop_start // 2, loop_words)


def pack_module(title, samples, patterns, orders):
    if len(samples) > SAMPLE_SLOTS or len(orders) > ORDER_SLOTS:
        raise ValueError("too many samples or orders")
    out = bytearray(struct.pack("20s", title.encode("ascii")[:20]))
    slots = samples + [Sample("", b"", 0)] * (SAMPLE_SLOTS - len(samples))
    for s in slots:
        out += s.header()
    out += bytes([len(orders), 127])
    out += bytes(orders + [0] * (ORDER_SLOTS - len(orders)))
    out += b"8CHN"
    for pattern in patterns:
        for row in pattern:
            for cell in row:
                out += cell.pack()
    for s in slots:
        out += s.data
    return bytes(out)
