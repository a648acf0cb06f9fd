"""Screenshots of the show for the tools: velkorin headless in virtual time,
one run, the indexed pictures read back."""
import os
import subprocess
import tempfile

from tools.art.png import read_indexed_png


def take_screenshots(velkorin, times):
    """{virtual ms: (width, height, rows of palette indices, PLTE bytes)}"""
    times = sorted(set(times))
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([velkorin, "--display", "none", "--virtual-time", "--mute",
                        "--screenshot", ",".join(map(str, times)), "--screenshot-dir", out],
                       check=True, stdout=subprocess.DEVNULL)
        return {t: read_indexed_png(os.path.join(out, f"frame-{t}.png")) for t in times}
