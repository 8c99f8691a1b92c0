#!/usr/bin/env python3
"""Makes the frames of the animated lights: the ocean's caustics, the cookie lamp's mask and the
sky corner's lit sign, as small binary PPM files. Standard library only.

    decolamps_assets.py            writes into content/assets
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "content", "assets")


def write_ppm(path, w, h, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = bytearray()
    for y in range(h):
        for x in range(w):
            r, g, b = pixel(x, y)
            data += bytes((max(0, min(255, int(r))), max(0, min(255, int(g))), max(0, min(255, int(b)))))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(data))


def caustics(frame, frames=8, size=32):
    phase = 2 * math.pi * frame / frames

    def px(x, y):
        u, v = 2 * math.pi * x / size, 2 * math.pi * y / size
        s = (math.sin(u * 2 + phase) + math.sin(v * 3 - phase) + math.sin((u + v) * 2 + 2 * phase)) / 3
        k = max(0.0, 1 - abs(s) / 0.2) ** 2  # thin bright lines where the waves cross zero
        # black between the lines: the projector adds this light, so any floor would wash the
        # whole sea bed out
        return 230 * k, 245 * k, 255 * k

    return px


def cookie(frame, frames=4, size=32):
    # Leaves swaying in front of the lamp: soft discs whose centres move round a little circle.
    a = 2 * math.pi * frame / frames
    spots = [(8, 9), (22, 7), (15, 18), (6, 25), (25, 24)]

    def px(x, y):
        light = 255
        for (cx, cy) in spots:
            dx, dy = x - (cx + 2 * math.cos(a)), y - (cy + 2 * math.sin(a))
            if dx * dx + dy * dy < 16:
                light = 40
        edge = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        light *= max(0.0, 1 - edge ** 4)
        return light, light, light

    return px


def sign(frame, frames=4, w=32, h=16):
    # A row of bulbs that light one after the other.
    def px(x, y):
        bulb = x // 8
        lit = bulb == frame % frames
        inner = 2 <= x % 8 <= 5 and 5 <= y <= 10
        if inner:
            return (255, 220, 90) if lit else (90, 70, 30)
        return 30, 20, 50

    return px


def main():
    for i in range(8):
        write_ppm(os.path.join(ASSETS, "ocean", "textures", "caustics_%02d.ppm" % i), 32, 32, caustics(i))
    for i in range(4):
        write_ppm(os.path.join(ASSETS, "decoration", "textures", "cookie_%02d.ppm" % i), 32, 32, cookie(i))
        write_ppm(os.path.join(ASSETS, "decoration", "textures", "enseigne_%02d.ppm" % i), 32, 16, sign(i))


if __name__ == "__main__":
    main()
