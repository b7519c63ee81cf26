#!/usr/bin/env python3
"""Makes examples/beat.wav, the sound of the sound example: four seconds at 22050 Hz, 16-bit
mono. A bass note every half second (a falling sine with a quick decay, the "kick"), a burst
of noise between them, under a melody of four notes with their overtones that each last a
second, so the spectrum's bars move at both ends and the waveform swings. Computed sample by sample, so the file is the same on every run. Only
Python's standard library.

usage: scripts/beat-sound.py [OUTPUT]    (default examples/beat.wav)
"""
import math
import random
import struct
import sys
import wave

RATE = 22050
SECONDS = 4
MELODY = [440.0, 554.37, 659.25, 880.0]
NOISE = random.Random(7)


def sample(t):
    beat = t % 0.5
    kick = math.sin(2 * math.pi * (55 + 90 * math.exp(-beat * 30)) * beat) * math.exp(-beat * 8)
    note = MELODY[int(t) % len(MELODY)]
    tone = sum(math.sin(2 * math.pi * h * note * t) / h**1.5 for h in range(1, 6))
    melody = 0.15 * tone * (0.6 + 0.4 * math.cos(2 * math.pi * t))
    # A hi-hat between the kicks: seeded noise, so the same on every run.
    off = (t + 0.25) % 0.5
    hat = 0.15 * NOISE.uniform(-1.0, 1.0) * math.exp(-off * 60)
    return 0.55 * kick + melody + hat


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "examples/beat.wav"
    frames = bytearray()
    for n in range(RATE * SECONDS):
        value = max(-1.0, min(1.0, sample(n / RATE)))
        frames += struct.pack("<h", int(round(value * 32767)))
    with wave.open(output, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
