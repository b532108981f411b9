#!/usr/bin/env python3
"""Writes the demo level's sounds into data/data-win32/: the shot "se_demo_shot.wav" (0.12 s,
8-bit mono at 22050 Hz, a falling tone) and the music "BGM_demo.ogg" (a four-second loop of
plucked notes, Ogg Vorbis through oggenc from vorbis-tools, at its lowest quality)."""

import math
import os
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def write_wav(path, samples, width):
    """Mono samples in -1..1 as 8-bit (width 1) or 16-bit (width 2) PCM."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(width)
        out.setframerate(RATE)
        if width == 1:
            data = bytes(int(128 + 127 * s) for s in samples)
        else:
            data = b"".join(int(32767 * s).to_bytes(2, "little", signed=True) for s in samples)
        out.writeframes(data)


def shot():
    count = int(0.12 * RATE)
    phase = 0.0
    samples = []
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (900 - 600 * t) / RATE
        samples.append(0.6 * (1 - t) * math.sin(phase))
    return samples


def music():
    notes = [220.0, 277.2, 329.6, 440.0, 329.6, 277.2, 246.9, 293.7]
    step = int(0.5 * RATE)
    samples = []
    for note in notes:
        for i in range(step):
            t = i / RATE
            samples.append(0.3 * math.exp(-4 * t) * math.sin(2 * math.pi * note * t))
    return samples


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "data-win32")
    write_wav(os.path.join(folder, "se_demo_shot.wav"), shot(), 1)
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as raw:
        name = raw.name
    try:
        write_wav(name, music(), 2)
        subprocess.run(["oggenc", "--quiet", "-q", "-1", "-o", os.path.join(folder, "BGM_demo.ogg"), name],
                       check=True)
    finally:
        os.unlink(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
