#!/usr/bin/env python3
"""Draws the rail shooter's aiming crosses: a ring with four ticks pointing at an open middle,
so that the crosshair shows what it is aimed at. Standard library only.

    shooter_crosshairs.py       writes into content/assets/shooter/textures/
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, png_bytes, write_bytes  # noqa: E402

TEXTURES = os.path.join(CONTENT, "assets", "shooter", "textures")

# name: side in pixels, colour (the weapon's)
CROSSES = {
    "cross_blaster": (48, (51, 255, 77)),
    "cross_shotgun": (64, (255, 102, 51)),
}


def cross(size, rgb):
    mid = (size - 1) / 2
    ring_in, ring_out = size * 0.34, size * 0.44
    tick_in, tick_out = size * 0.14, size * 0.34
    half = max(1.0, size / 40)

    def px(x, y):
        dx, dy = x - mid, y - mid
        r = math.hypot(dx, dy)
        ring = ring_in <= r <= ring_out
        tick = (abs(dx) <= half and tick_in <= abs(dy) <= tick_out) or (abs(dy) <= half and tick_in <= abs(dx) <= tick_out)
        return (*rgb, 255) if ring or tick else (0, 0, 0, 0)

    return px


def main():
    for name, (size, rgb) in CROSSES.items():
        write_bytes(os.path.join(TEXTURES, name + ".png"), png_bytes(size, size, cross(size, rgb)))


if __name__ == "__main__":
    main()
