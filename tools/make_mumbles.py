#!/usr/bin/env python3
"""Makes the talking head's mumbled voice clips with the standard library only.

Each clip babbles a few syllables (a buzzing voice through two vowel formants) along a pitch
contour that belongs to the mood; the variation number seeds the syllables, so the five
variations of a mood differ. 8 kHz, 16-bit mono, under a second, silence at both ends.

    make_mumbles.py                       (writes content/assets/audio/imp_KEY-1.wav .. -5.wav)
    make_mumbles.py --out DIR --keys joy sad
"""
import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tones  # noqa: E402

RATE = 8000

# mood key: (base pitch in Hz, contour name)
MOODS = {
    "okay": (150, "fall"), "doubt": (140, "dip"), "prompt": (160, "rise"), "agree": (165, "fall"),
    "disagree": (175, "peak"), "confused": (150, "rise"), "normal": (150, "flat"),
    "interested": (170, "rise"), "muse": (130, "dip"), "caution": (145, "peak"),
    "alert": (220, "peak"), "tough": (110, "flat"), "ask": (155, "rise"), "demand": (190, "fall"),
    "suspicious": (125, "dip"), "content": (135, "fall"), "amused": (180, "wave"),
    "joy": (210, "wave"), "bored": (115, "fall"), "sad": (120, "fall"), "cool": (105, "flat"),
    "nervous": (185, "wave"), "terrified": (240, "peak"), "smug": (135, "peak"),
    "irritated": (160, "flat"), "angry": (200, "fall"), "snotty": (190, "dip"),
}

# (first formant, second formant) of a few vowels, in Hz (kept under the 4 kHz Nyquist)
VOWELS = [(730, 1090), (270, 2290), (300, 870), (530, 1840), (570, 840), (660, 1720)]


def contour(kind, t):
    """Pitch factor at t in 0..1 of the clip."""
    if kind == "rise":
        return 0.9 + 0.45 * t * t
    if kind == "fall":
        return 1.2 - 0.4 * t
    if kind == "dip":
        return 1.0 - 0.3 * math.sin(math.pi * t)
    if kind == "peak":
        return 0.95 + 0.4 * math.sin(math.pi * t)
    if kind == "wave":
        return 1.0 + 0.2 * math.sin(3 * math.pi * t)
    return 1.0


def resonance(freq, centre, width=120.0):
    return 1.0 / (1.0 + ((freq - centre) / width) ** 2)


def mumble(key, variation):
    base, kind = MOODS[key]
    rng = random.Random(hash_seed(key, variation))
    syllables = rng.randint(2, 4)
    lengths = [rng.uniform(0.11, 0.19) for _ in range(syllables)]
    gaps = [rng.uniform(0.02, 0.05) for _ in range(syllables)]
    total = 0.04 + sum(lengths) + sum(gaps) + 0.04
    frames = int(total * RATE)
    out = [0.0] * frames
    at = int(0.04 * RATE)
    phase = 0.0
    for s in range(syllables):
        vowel = VOWELS[rng.randrange(len(VOWELS))]
        n = int(lengths[s] * RATE)
        for i in range(n):
            g = at + i
            if g >= frames:
                break
            f0 = base * contour(kind, g / frames)
            phase += f0 / RATE
            env = math.sin(math.pi * i / n) ** 0.7  # each syllable swells and fades
            v = 0.0
            k = 1
            while k * f0 < RATE / 2 and k <= 18:
                amp = resonance(k * f0, vowel[0]) + 0.6 * resonance(k * f0, vowel[1]) + 0.05 / k
                v += amp * math.sin(2 * math.pi * k * phase)
                k += 1
            out[g] = 0.35 * env * v
        at += n + int(gaps[s] * RATE)
    peak = max(1e-9, max(abs(x) for x in out))
    return [0.7 * x / peak for x in out]


def hash_seed(key, variation):
    # stable across runs (Python's str hash is salted)
    h = 2166136261
    for c in (key + "-" + str(variation)).encode():
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", default=os.path.join(here, "..", "content", "assets", "audio"))
    p.add_argument("--keys", nargs="*", default=sorted(MOODS))
    a = p.parse_args()
    for key in a.keys:
        if key not in MOODS:
            p.error("unknown mood key " + key)
        for n in range(1, 6):
            make_tones.write_wav(os.path.join(a.out, "imp_%s-%d.wav" % (key, n)), mumble(key, n), RATE, 1)


if __name__ == "__main__":
    main()
