#!/usr/bin/env python3
"""Composes the show's module, morvtune.mod, from the score in score.py and
the instruments in synth.py, and writes it to data/ (or to --out).
With --check, writes nothing and exits 1 when data/morvtune.mod differs.

    python3 tools/music/morvtune.py [--out DIR] [--check]
"""
import argparse
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, ROOT)

from tools.music import arrange, synth  # noqa: E402
from tools.music import modfile as mf  # noqa: E402
from tools.music import score as sc  # noqa: E402

FILE_NAME = "morvtune.mod"
DATA_DIR = os.path.join(ROOT, "data")
TITLE = "morvtune"

def drum_rate(name):
    return synth.rate_of(mf.PERIODS[mf.note_index(sc.PLAY_NOTE[name])])


def instruments():
    """name -> (float data, loop start, loop length); every sample peaks at 1."""
    one_shots = {
        "kick": synth.kick(drum_rate("kick")),
        "snare": synth.snare(drum_rate("snare")),
        "tom": synth.tom(drum_rate("tom")),
        "hat": synth.hat(drum_rate("hat"), 0.09, 0.022, 0x4A700001),
        "open": synth.hat(drum_rate("open"), 0.4, 0.12, 0x4A700002),
        "crash": synth.crash(drum_rate("crash")),
        "riser": synth.riser(drum_rate("riser"), 4.8),
        "pluck": synth.pluck(sc.SOUNDS_AT_C3["pluck"]),
        "bell": synth.bell(sc.SOUNDS_AT_C3["bell"]),
    }
    made = {name: (data, 0, 0) for name, data in one_shots.items()}
    made["bass"] = synth.bass(sc.SOUNDS_AT_C3["bass"])
    made["bass_hi"] = synth.bass(sc.SOUNDS_AT_C3["bass"], bright=2.5)
    made["lead"] = synth.lead(sc.SOUNDS_AT_C3["lead"])
    made["square"] = synth.lead(sc.SOUNDS_AT_C3["square"], square=True)
    made["chip"] = synth.chip(sc.SOUNDS_AT_C3["chip"])
    pads = {"pad " + symbol: synth.chord_voicing(notes, synth.saw_partials(12, even=0.5), noise=0.25)
            for symbol, notes in arrange.pad_chords().items()}
    made.update(synth.equal_loudness(pads))
    return made


def build():
    made = instruments()
    table = arrange.instrument_numbers()
    samples = [None] * len(table)
    for name, (number, volume) in table.items():
        data, loop_start, loop_length = made[name]
        samples[number - 1] = mf.Sample(name, synth.to_bytes(data), volume,
                                        loop_start, loop_length)
    lengths = {i + 1: len(s.data) for i, s in enumerate(samples)}
    patterns = arrange.build_patterns(lengths)
    return mf.pack_module(TITLE, samples, patterns, list(range(len(patterns))))


def main():
    parser = argparse.ArgumentParser(description="Compose morvtune.mod, the show's music.")
    parser.add_argument("--out", default=DATA_DIR, help="folder to write %s into (default: data/)" % FILE_NAME)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when the committed module differs")
    args = parser.parse_args()
    module = build()
    committed = os.path.join(DATA_DIR, FILE_NAME)
    if args.check:
        try:
            same = open(committed, "rb").read() == module
        except OSError:
            same = False
        if not same:
            print("%s differs from tools/music's output: run make music" % committed, file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, FILE_NAME)
    with open(path, "wb") as f:
        f.write(module)
    print("wrote %s (%d bytes, %d orders)" % (os.path.relpath(path), len(module), sc.LAST_ORDER + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
