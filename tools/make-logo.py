#!/usr/bin/env python3
"""Draws the service window's logo strip (chip, waves and the kit's name) as a PNG file.

Usage: make-logo.py OUTFILE

The strip fits the inside of the window's 90-pixel logo group (318 by 80 pixels).
"""
import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 318, 80
SAMPLES = 4  # per axis, for smooth edges

NAVY = (17, 28, 36)
BLUE = (30, 110, 190)
PALE = (226, 238, 250)

# 5 by 7 glyphs, one string per row, "#" for ink.
GLYPHS = {
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "7": ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    " ": ["     "] * 7,
}


def png(path, pixels):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows.extend(pixels[y][x])
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def text_cells(text, left, top, scale):
    """Ink squares of a line of text: (x0, y0, x1, y1) in pixels."""
    cells = []
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    x = left + (i * 6 + col) * scale
                    y = top + row * scale
                    cells.append((x, y, x + scale, y + scale))
    return cells


TITLE = text_cells("ZR7415", 112, 12, 5)
SUBTITLE = text_cells("EVALUATION KIT", 112, 55, 2)
CHIP = (28, 22, 64, 58)  # body of the chip picture


def inside(cells, x, y):
    return any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in cells)


def colour_at(x, y):
    """The strip's colour at a sub-pixel position, from back to front."""
    t = x / WIDTH
    col = tuple(int(255 + (p - 255) * t) for p in PALE)
    # a carrier wave along the bottom
    wave = HEIGHT - 9 + 3.5 * math.sin(x / 9.0) * (0.4 + 0.6 * t)
    if abs(y - wave) < 1.1:
        col = BLUE
    # radio waves leaving the chip's upper right corner
    cx, cy = CHIP[2], CHIP[1]
    d = math.hypot(x - cx, y - cy)
    if x > cx and y < cy and any(abs(d - r) < 1.4 for r in (10, 18, 26)):
        col = BLUE
    # chip body and its pins
    x0, y0, x1, y1 = CHIP
    if x0 <= x < x1 and y0 <= y < y1:
        col = NAVY
        if x0 + 5 <= x < x1 - 5 and y0 + 5 <= y < y1 - 5 and math.hypot(x - x0 - 10, y - y0 - 10) < 3:
            col = PALE
    for k in range(4):
        px = x0 + 6 + k * 8
        py = y0 + 6 + k * 8
        if px <= x < px + 4 and (y0 - 6 <= y < y0 or y1 <= y < y1 + 6):
            col = NAVY
        if py <= y < py + 4 and (x0 - 6 <= x < x0 or x1 <= x < x1 + 6):
            col = NAVY
    if inside(TITLE, x, y):
        col = NAVY
    if inside(SUBTITLE, x, y):
        col = BLUE
    return col


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "logo.png")
    out.parent.mkdir(parents=True, exist_ok=True)
    step = 1.0 / SAMPLES
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(x + (sx + 0.5) * step, y + (sy + 0.5) * step)
                    acc = [a + v for a, v in zip(acc, c)]
            row.append(tuple(a // (SAMPLES * SAMPLES) for a in acc))
        pixels.append(row)
    png(out, pixels)


if __name__ == "__main__":
    main()
