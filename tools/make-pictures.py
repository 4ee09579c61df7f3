#!/usr/bin/env python3
"""Draws the program's own pictures as PNG files: the status lamps, the tool pictures of the
main window's actions and the logo.

Usage: make-pictures.py [OUTDIR]          write every picture (default resources/pictures)
       make-pictures.py --check [OUTDIR]  exit 1 when a picture there differs from a fresh one

Each picture also comes as NAME@2x.png at twice the pixels, for screens scaled to 200 %: the
same shapes sampled on a finer grid, not an enlarged copy.

Tool pictures are 48 x 20 (the tool bars' icon size) and read left to right as
"source -> destination": a document is a map file, a window is the program, a chip is the IC.
The arrow's colour names the destination: blue file, green program, red chip.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 4  # per axis; edges are anti-aliased by supersampling
SCALE = 1  # pixels per point of the canvases being made


def png_bytes(width, height, pixels):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    return data


def png_pixels(data):
    """Header and raw rows of a PNG written by png_bytes (for --check; zlib output may
    differ between library versions while the pixels do not)."""
    pos, ihdr, idat = 8, b"", b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            ihdr = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return ihdr, zlib.decompress(idat) if idat else b""


class Canvas:
    """RGBA canvas; shapes are inside-tests sampled SAMPLES x SAMPLES per pixel. Shapes are
    given in points; a canvas of scale 2 has two pixels per point each way."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.scale = SCALE
        self.columns, self.rows = width * SCALE, height * SCALE
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.columns * self.rows)]

    def fill(self, inside, colour, box=None):
        s = self.scale
        x0, y0, x1, y1 = [v * s for v in (box or (0, 0, self.width, self.height))]
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.columns, int(math.ceil(x1))), min(self.rows, int(math.ceil(y1)))
        r, g, b = colour[:3]
        a = colour[3] / 255.0 if len(colour) > 3 else 1.0
        step = 1.0 / SAMPLES
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside((x + (sx + 0.5) * step) / s, (y + (sy + 0.5) * step) / s):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / (SAMPLES * SAMPLES)
                p = self.px[y * self.columns + x]
                out_a = cover + p[3] * (1 - cover)
                for i, v in enumerate((r, g, b)):
                    p[i] = (v * cover + p[i] * p[3] * (1 - cover)) / out_a
                p[3] = out_a

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, colour, (x0, y0, x1, y1))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, xa, ya, xb, yb, width, colour):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
            return math.hypot(x - xa - t * dx, y - ya - t * dy) <= half
        self.fill(inside, colour, (min(xa, xb) - half, min(ya, yb) - half,
                                   max(xa, xb) + half, max(ya, yb) + half))

    def arc(self, cx, cy, radius, width, start, end, colour):
        """Ring segment from angle start to end (degrees, counter-clockwise, 0 = east)."""
        half = width / 2.0

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - radius) > half:
                return False
            angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return (angle - start) % 360 <= (end - start) % 360
        r = radius + half
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def text(self, x, y, string, scale, colour, spacing=1):
        """Block capitals of FONT; each font cell is scale x scale pixels."""
        for ch in string:
            rows = FONT[ch]
            left = x

            def inside(px, py, rows=rows, left=left):
                col, row = int((px - left) // scale), int((py - y) // scale)
                return 0 <= row < len(rows) and 0 <= col < len(rows[0]) and rows[row][col] == "#"
            self.fill(inside, colour, (left, y, left + len(rows[0]) * scale, y + len(rows) * scale))
            x += (len(rows[0]) + spacing) * scale
        return x

    def pixels(self):
        return [(int(round(p[0])), int(round(p[1])), int(round(p[2])), int(round(p[3] * 255)))
                for p in self.px]


FONT = {
    " ": ["...", "...", "...", "...", "...", "...", "..."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}

INK = (30, 40, 52)
PAPER = (255, 255, 255)
TO_FILE = (30, 110, 220)
TO_GUI = (20, 150, 60)
TO_IC = (210, 40, 30)


def lamp(rgb, size=18):
    """A round lamp lit from the upper left, filling a size x size label."""
    c = Canvas(size, size)
    mid = size / 2.0
    r = mid - 0.75
    dark = tuple(int(v * 0.45) for v in rgb)
    c.fill(lambda x, y: math.hypot(x - mid, y - mid) <= r, dark)
    c.fill(lambda x, y: math.hypot(x - mid, y - mid) <= r - 1.2, rgb)
    glow = tuple(min(255, int(v + (255 - v) * 0.7)) for v in rgb)
    c.fill(lambda x, y: math.hypot(x - mid * 0.72, y - mid * 0.68) <= r * 0.38, glow + (200,))
    return c


def document(c, x, y, corner=(230, 236, 244)):
    """A map file: a 13 x 18 page with a folded corner and text lines."""
    w, h, fold = 13, 18, 4.5
    outline = [(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)]
    c.polygon(outline, INK)
    inner = [(x + 1.3, y + 1.3), (x + w - fold - 0.5, y + 1.3), (x + w - 1.3, y + fold + 0.5),
             (x + w - 1.3, y + h - 1.3), (x + 1.3, y + h - 1.3)]
    c.polygon(inner, PAPER)
    c.polygon([(x + w - fold, y + 0.6), (x + w - fold, y + fold), (x + w - 0.6, y + fold)], corner)
    c.line(x + w - fold, y, x + w - fold, y + fold, 1.1, INK)
    c.line(x + w - fold, y + fold, x + w, y + fold, 1.1, INK)
    for i in range(4):
        yy = y + 7 + 2.6 * i
        c.line(x + 3, yy, x + w - 3 - (3 if i == 3 else 0), yy, 1.2, (110, 120, 135))


def window(c, x, y):
    """The program: an 18 x 15 window with a title bar and two controls."""
    w, h = 18, 15
    c.rect(x, y + 2, x + w, y + 2 + h, INK, radius=1.5)
    c.rect(x + 1.3, y + 5.5, x + w - 1.3, y + h + 0.7, PAPER)
    c.rect(x + 1.3, y + 3.3, x + w - 1.3, y + 5.5, (90, 140, 200))
    c.rect(x + 3, y + 8, x + 9, y + 10.5, (150, 160, 175))
    c.rect(x + 3, y + 12.5, x + 14, y + 15, (150, 160, 175))
    c.rect(x + 11, y + 8, x + 15, y + 10.5, TO_GUI)


def chip(c, x, y):
    """The IC: a 12 x 12 package with four pins on each side."""
    body = 12
    for i in range(4):
        p = 1.8 + i * 2.8
        c.rect(x + p, y, x + p + 1.4, y + 3, (150, 150, 150))
        c.rect(x + p, y + body + 1, x + p + 1.4, y + body + 4, (150, 150, 150))
        c.rect(x - 2, y + 2 + p, x + 1, y + 3.4 + p, (150, 150, 150))
        c.rect(x + body + 1, y + 2 + p, x + body + 4, y + 3.4 + p, (150, 150, 150))
    c.rect(x, y + 2, x + body + 2, y + body + 2, (40, 40, 44), radius=1)
    c.fill(lambda xx, yy: math.hypot(xx - x - 3, yy - y - 5) <= 1.1, (200, 200, 200))


def arrow(c, x0, x1, y, colour):
    c.rect(x0, y - 1.6, x1 - 4.5, y + 1.6, colour)
    c.polygon([(x1 - 5.5, y - 5), (x1, y), (x1 - 5.5, y + 5)], colour)


GLYPHS = {"file": (document, 14), "gui": (window, 18), "ic": (chip, 16)}
ARROWS = {"file": TO_FILE, "gui": TO_GUI, "ic": TO_IC}


def transfer(source, target):
    c = Canvas(48, 20)
    draw, width = GLYPHS[source]
    offsets = {"file": (0.5, 1), "gui": (0, 0.5), "ic": (2, 1.5)}
    draw(c, offsets[source][0], offsets[source][1])
    tdraw, twidth = GLYPHS[target]
    tx = 48 - twidth
    tdraw(c, tx + offsets[target][0], offsets[target][1])
    arrow(c, width + 1.5, tx - 1.5, 10, ARROWS[target])
    return c


def reset_to_default():
    """Load the default map: a file with a round 'start over' arrow."""
    c = Canvas(48, 20)
    document(c, 4.5, 1)
    c.arc(31, 10, 6.5, 2.6, 100, 20, TO_GUI)
    # arrow head at the arc's end (east-north-east), pointing clockwise
    ax, ay = 31 + 6.5 * math.cos(math.radians(20)), 10 - 6.5 * math.sin(math.radians(20))
    c.polygon([(ax - 4.2, ay - 1.8), (ax + 3.6, ay - 2.2), (ax + 0.6, ay + 4.5)], TO_GUI)
    return c


def logo():
    """Our mark: a receiver with three waves, and the kit's name."""
    c = Canvas(200, 44)
    c.rect(1, 1, 199, 43, (17, 28, 36), radius=6)
    c.rect(3, 3, 197, 41, (250, 252, 255), radius=4.5)
    # antenna mast and waves
    c.line(22, 17, 22, 35, 2.6, (17, 28, 36))
    c.polygon([(16, 37), (28, 37), (22, 31)], (17, 28, 36))
    c.fill(lambda x, y: math.hypot(x - 22, y - 17) <= 3.0, TO_IC)
    for i, r in enumerate((6, 10, 14)):
        c.arc(22, 17, r, 2.2, 305, 55, (30, 110, 220, 255 - 50 * i))
        c.arc(22, 17, r, 2.2, 125, 235, (30, 110, 220, 255 - 50 * i))
    c.text(48, 8, "ZR7415", 2.6, (17, 28, 36))
    c.text(49, 30, "EVALUATION KIT", 1.0, (60, 75, 90), spacing=1)
    return c


def pictures():
    return {
        "Bulb-good.png": lamp((40, 190, 60)),
        "Bulb-bad.png": lamp((225, 35, 35)),
        "Bulb-disabled.png": lamp((155, 155, 160)),
        "file_re.png": reset_to_default(),
        "file_write.png": transfer("gui", "file"),
        "file_read.png": transfer("file", "gui"),
        "file_ic.png": transfer("file", "ic"),
        "ic_write.png": transfer("gui", "ic"),
        "ic_read.png": transfer("ic", "gui"),
        "tessan.png": logo(),
    }


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out = Path(args[0]) if args else Path(__file__).resolve().parent.parent / "resources" / "pictures"
    global SCALE
    stale = []
    made = []
    for SCALE, suffix in ((1, ""), (2, "@2x")):
        made += [(name.replace(".png", suffix + ".png"), canvas)
                 for name, canvas in pictures().items()]
    for name, canvas in made:
        data = png_bytes(canvas.columns, canvas.rows, canvas.pixels())
        path = out / name
        if check:
            if not path.exists() or png_pixels(path.read_bytes()) != png_pixels(data):
                stale.append(str(path))
        else:
            out.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("pictures differ from tools/make-pictures.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
