#!/usr/bin/env python3
"""Draws the program's own small pictures (status lamps) as PNG files.

Usage: make-pictures.py OUTDIR
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def lamp(rgb, size=24):
    c = (size - 1) / 2
    r = size / 2 - 1.5
    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if d > r + 1:
            return (0, 0, 0, 0)
        alpha = int(255 * max(0.0, min(1.0, r + 1 - d)))
        # light from the upper left
        shine = max(0.0, 1 - math.hypot(x - c * 0.7, y - c * 0.7) / (r * 1.2))
        col = [min(255, int(v * (0.65 + 0.35 * (1 - d / (r + 1))) + 120 * shine * shine)) for v in rgb]
        if d > r - 1:
            col = [int(v * 0.5) for v in rgb]
        return (col[0], col[1], col[2], alpha)
    return pixel


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    png(out / "Bulb-good.png", 24, 24, lamp((40, 200, 60)))
    png(out / "Bulb-bad.png", 24, 24, lamp((220, 40, 40)))
    png(out / "Bulb-disabled.png", 24, 24, lamp((150, 150, 150)))


if __name__ == "__main__":
    main()
