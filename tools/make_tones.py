#!/usr/bin/env python3
"""Synthesises short 16-bit PCM WAV tones with the standard library only.

One tone:
    make_tones.py out.wav --freq 440 --seconds 0.5 --rate 22050 --amplitude 0.5
    make_tones.py beep.wav --shape square --freq 880 --seconds 0.1 --fade 0.01
    make_tones.py stereo.wav --channels 2 --freq 440 --right-freq 0     (silent right channel)
A list of tones from a JSON file ([{"file": "a.wav", "freq": 440, ...}, ...]):
    make_tones.py --list tones.json --out DIR
The fixture set the engine tests read:
    make_tones.py --fixtures tests/fixtures/audio/assets/tones
"""
import argparse
import json
import math
import os
import random
import struct
import sys
import wave

SHAPES = ("sine", "square", "saw", "triangle", "noise", "silence")


def sample(shape, phase, rng):
    # phase in cycles
    p = phase - math.floor(phase)
    if shape == "sine":
        return math.sin(2.0 * math.pi * p)
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    if shape == "saw":
        return 2.0 * p - 1.0
    if shape == "triangle":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    if shape == "noise":
        return rng.uniform(-1.0, 1.0)
    return 0.0


def synthesise(freq, seconds, rate, amplitude, shape="sine", channels=1, right_freq=None, fade=0.0, seed=1):
    """Interleaved float samples in -1..1."""
    if rate <= 0 or seconds <= 0 or channels not in (1, 2):
        raise ValueError("rate and seconds must be positive, channels 1 or 2")
    if shape not in SHAPES:
        raise ValueError("unknown shape " + shape)
    rng = random.Random(seed)
    frames = int(round(seconds * rate))
    fade_frames = int(round(fade * rate))
    freqs = [freq] if channels == 1 else [freq, freq if right_freq is None else right_freq]
    out = []
    for i in range(frames):
        env = 1.0
        if fade_frames > 0:
            env = min(1.0, i / fade_frames, (frames - 1 - i) / fade_frames)
        for f in freqs:
            v = 0.0 if f == 0 and shape != "noise" else sample(shape, f * i / rate, rng)
            out.append(amplitude * env * v)
    return out


def write_wav(path, samples, rate, channels):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    data = bytearray()
    for v in samples:
        data += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(data))


def make(tone, out_dir="."):
    path = os.path.join(out_dir, tone["file"])
    rate = int(tone.get("rate", 22050))
    channels = int(tone.get("channels", 1))
    samples = synthesise(
        float(tone.get("freq", 440)),
        float(tone.get("seconds", 0.5)),
        rate,
        float(tone.get("amplitude", 0.5)),
        tone.get("shape", "sine"),
        channels,
        tone.get("right_freq"),
        float(tone.get("fade", 0.0)),
        int(tone.get("seed", 1)),
    )
    write_wav(path, samples, rate, channels)
    return path


# Small on purpose: the tests read them from the source tree.
FIXTURES = [
    {"file": "tone220_8k.wav", "freq": 220, "seconds": 0.25, "rate": 8000, "amplitude": 0.5},
    {"file": "tone440_11k_stereo.wav", "freq": 440, "right_freq": 0, "seconds": 0.05, "rate": 11025,
     "amplitude": 0.5, "channels": 2},
]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", nargs="?", help="the WAV file to write")
    ap.add_argument("--freq", type=float, default=440.0)
    ap.add_argument("--right-freq", type=float, default=None, help="right channel frequency (stereo)")
    ap.add_argument("--seconds", type=float, default=0.5)
    ap.add_argument("--rate", type=int, default=22050)
    ap.add_argument("--amplitude", type=float, default=0.5)
    ap.add_argument("--shape", choices=SHAPES, default="sine")
    ap.add_argument("--channels", type=int, default=1)
    ap.add_argument("--fade", type=float, default=0.0, help="linear fade in and out, seconds")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--list", help="a JSON list of tone descriptions")
    ap.add_argument("--fixtures", metavar="DIR", help="write the engine test tones into DIR")
    ap.add_argument("--out-dir", "--out", dest="out_dir", default=".")
    a = ap.parse_args(argv)
    try:
        if a.fixtures:
            for tone in FIXTURES:
                print(make(tone, a.fixtures))
            return 0
        if a.list:
            with open(a.list) as f:
                for tone in json.load(f):
                    print(make(tone, a.out_dir))
            return 0
        if not a.out:
            ap.error("give an output file, --list or --fixtures")
        tone = {"file": a.out, "freq": a.freq, "right_freq": a.right_freq, "seconds": a.seconds, "rate": a.rate,
                "amplitude": a.amplitude, "shape": a.shape, "channels": a.channels, "fade": a.fade, "seed": a.seed}
        print(make(tone, "."))
        return 0
    except (ValueError, OSError, KeyError) as e:
        print("make_tones: " + str(e), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
