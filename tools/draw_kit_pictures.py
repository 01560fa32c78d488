#!/usr/bin/env python3
"""Draws the GUI kit's resource pictures (RGBA PNG, Python standard library only).

Usage: tools/draw_kit_pictures.py [OUTPUT_DIR]   (default: gui/kit/Resources)

Shapes are drawn at four times the size and averaged down, which gives
smooth edges without an imaging library.
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling factor


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 (premultiplied is not needed:
    colour is averaged weighted by alpha)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc_a = acc_r = acc_g = acc_b = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc_a += a
                    acc_r += r * a
                    acc_g += g * a
                    acc_b += b * a
            n = SS * SS
            if acc_a > 0:
                col = (acc_r / acc_a, acc_g / acc_a, acc_b / acc_a)
            else:
                col = (0.0, 0.0, 0.0)
            row.append(tuple(int(round(max(0.0, min(1.0, c)) * 255)) for c in col)
                       + (int(round(acc_a / n * 255)),))
        rows.append(row)
    return rows


def rounded_rect_distance(x, y, left, top, right, bottom, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    hx, hy = (right - left) / 2.0 - radius, (bottom - top) / 2.0 - radius
    qx = abs(x - (left + right) / 2.0) - hx
    qy = abs(y - (top + bottom) / 2.0) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def hover_shadow(x, y):
    # 256 x 101: a dark rounded body over the top three quarters with a soft
    # shadow around it, and a tail at the bottom left that points down at the
    # anchor (the balloon's left edge starts at the anchor's middle).
    body = (3, 3, 253, 74)
    d = rounded_rect_distance(x, y, *body, radius=12)
    tail = in_triangle(x, y, (14, 72), (44, 72), (16, 99))
    if d <= 0 or tail:
        t = y / 101.0
        grey = 0.22 - 0.08 * t
        return (grey, grey + 0.01, grey + 0.03, 0.88)
    if d < 3:
        return (0.0, 0.0, 0.0, 0.30 * (1 - d / 3))
    return (0.0, 0.0, 0.0, 0.0)


def arrow(up):
    def shade(x, y):
        # 6 x 3 solid triangle, mid grey so that it reads on light and dark rows.
        if up:
            inside = in_triangle(x, y, (0, 3), (6, 3), (3, 0))
        else:
            inside = in_triangle(x, y, (0, 0), (6, 0), (3, 3))
        grey = 0.55
        return (grey, grey, grey, 1.0) if inside else (grey, grey, grey, 0.0)
    return shade


def logo_black(x, y):
    # 32 x 32: a black map pin with a white "Z" cut into its head.
    cx, cy, r = 16.0, 12.5, 11.0
    head = math.hypot(x - cx, y - cy) <= r
    point = in_triangle(x, y, (6.5, 18), (25.5, 18), (16, 31))
    if not (head or point):
        return (0.0, 0.0, 0.0, 0.0)
    zx, zy = x - cx, y - cy
    in_z = False
    if -5.5 <= zx <= 5.5 and (-6 <= zy <= -3.8 or 3.8 <= zy <= 6):
        in_z = True
    # the diagonal from the top bar's right end to the bottom bar's left end
    if -6 <= zy <= 6 and abs(zx + zy * (5.0 / 6.0)) <= 1.5:
        in_z = True
    if in_z:
        return (1.0, 1.0, 1.0, 1.0)
    return (0.07, 0.07, 0.08, 1.0)


def u6_row(y):
    # 400 x 28 row image: white to (245,245,245) over rows 0-10, then
    # (245,244,244) to (231,230,230) over rows 11-26, a grey line in row 27.
    if y <= 10:
        v = 255 - y
        return (v, v, v)
    if y <= 26:
        t = (y - 11) / 15.0
        return (round(245 - 14 * t), round(244 - 14 * t), round(244 - 14 * t))
    return (170, 170, 169)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "gui", "kit", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "hover_shadow.png"), 256, 101, render(256, 101, hover_shadow))
    write_png(os.path.join(out, "arrow_up.png"), 6, 3, render(6, 3, arrow(True)))
    write_png(os.path.join(out, "arrow_down.png"), 6, 3, render(6, 3, arrow(False)))
    write_png(os.path.join(out, "logo_black.png"), 32, 32, render(32, 32, logo_black))
    rows = [[u6_row(y) + (255,) for _ in range(400)] for y in range(28)]
    write_png(os.path.join(out, "u6.png"), 400, 28, rows)


if __name__ == "__main__":
    main()
