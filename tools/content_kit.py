"""What the content generators share: PNG and JSON files, plain materials and keyframes.
Standard library only; the generators import it from beside them.
"""
import json
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")


def png_bytes(width, height, pixel, unit=False):
    """An RGBA PNG drawn by pixel(x, y), y from the top: bytes 0..255, or 0..1 floats when `unit`."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            if unit:
                rows.extend(max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))
            else:
                rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, doc, indent=1, newline=True):
    """UTF-8 JSON with non-ASCII text kept as it is; the generators differ in indent and final newline."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=indent, ensure_ascii=False)
        if newline:
            f.write("\n")


def write_all(docs, root=CONTENT, indent=1):
    """Writes each document of {path under root: doc}."""
    for rel, doc in docs.items():
        write_json(os.path.join(root, rel), doc, indent)


def standard_material(color, shader="Standard"):
    return {"shader": shader, "colors": {"_Color": color}}


def flat(*pairs):
    """Keys [time, value, inTangent, outTangent] with flat tangents."""
    return [[t, v, 0, 0] for t, v in pairs]


def linear(points, slope_digits=6):
    """Keys through (t, v) points joined by straight lines: each key's tangents are its segments' slopes."""
    keys = []
    for i, (t, v) in enumerate(points):
        a, b = points[max(0, i - 1)], points[min(len(points) - 1, i + 1)]
        slope_in = (v - a[1]) / (t - a[0]) if t != a[0] else 0
        slope_out = (b[1] - v) / (b[0] - t) if b[0] != t else 0
        if i == 0:
            slope_in = slope_out
        if i + 1 == len(points):
            slope_out = slope_in
        keys.append([round(t, 4), round(v, 4), round(slope_in, slope_digits), round(slope_out, slope_digits)])
    return keys
