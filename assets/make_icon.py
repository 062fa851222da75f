#!/usr/bin/env python3
"""Draws the application icon korvalen.png (64x64): a JSON brace turning into an XML tag.

Also draws the desktop's icon theme sizes and the scalable SVG from the same strokes, into
icons/hicolor/. Run from anywhere: python3 assets/make_icon.py. The output is deterministic.
"""
import math
import pathlib
import struct
import zlib

SIZE = 64  # the strokes' own grid; other sizes scale it
THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = 4  # per axis, for smooth edges
HERE = pathlib.Path(__file__).resolve().parent

BACKGROUND = (43, 74, 111)
# (colour, stroke width, polyline points)
STROKES = [
    ((244, 197, 66), 4.5, [(22, 12), (16, 14), (16, 27), (10, 32), (16, 37), (16, 50), (22, 52)]),
    ((255, 255, 255), 3.5, [(26, 32), (36, 32)]),
    ((255, 255, 255), 3.5, [(32, 27), (37, 32), (32, 37)]),
    ((159, 211, 255), 4.5, [(47, 20), (41, 32), (47, 44)]),
    ((159, 211, 255), 4.5, [(51, 20), (57, 32), (51, 44)]),
]


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside_rounded_square(x, y, margin=2, radius=10):
    lo, hi = margin, SIZE - margin
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return lo <= x <= hi and lo <= y <= hi and math.hypot(x - cx, y - cy) <= radius


def colour_at(x, y, scale):
    x, y = x / scale, y / scale
    for colour, width, points in reversed(STROKES):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            if distance_to_segment(x, y, ax, ay, bx, by) <= width / 2:
                return colour + (255,)
    if inside_rounded_square(x, y):
        return BACKGROUND + (255,)
    return (0, 0, 0, 0)


def pixel(x, y, scale):
    total = [0, 0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            r, g, b, a = colour_at(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES,
                                   scale)
            total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
    alpha = total[3]
    if alpha == 0:
        return bytes(4)
    return bytes((round(total[0] / alpha), round(total[1] / alpha), round(total[2] / alpha),
                  round(alpha / (SAMPLES * SAMPLES))))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_of(size):
    scale = size / SIZE
    rows = b"".join(b"\x00" + b"".join(pixel(x, y, scale) for x in range(size))
                    for y in range(size))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def svg():
    def rgb(colour):
        return "#%02x%02x%02x" % colour
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (SIZE, SIZE, SIZE, SIZE),
        '  <rect x="2" y="2" width="%d" height="%d" rx="10" fill="%s"/>'
        % (SIZE - 4, SIZE - 4, rgb(BACKGROUND)),
    ]
    for colour, width, points in STROKES:
        lines.append('  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g"'
                     ' stroke-linecap="round" stroke-linejoin="round"/>'
                     % (" ".join("%g,%g" % p for p in points), rgb(colour), width))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


(HERE / "korvalen.png").write_bytes(png_of(SIZE))
theme = HERE / "icons" / "hicolor"
for size in THEME_SIZES:
    folder = theme / ("%dx%d" % (size, size)) / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "korvalen.png").write_bytes(png_of(size))
(theme / "scalable" / "apps").mkdir(parents=True, exist_ok=True)
(theme / "scalable" / "apps" / "korvalen.svg").write_text(svg())
