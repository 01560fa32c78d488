#!/usr/bin/env python3
"""Draws the GUI kit's resource pictures (RGBA PNG, Python standard library only).

Usage: tools/draw_kit_pictures.py [OUTPUT_DIR]   (default: gui/kit/Resources)

Shapes are drawn at four times the size and averaged down, which gives
smooth edges without an imaging library.

The strips that the pages' style sheets and lists name (opaque):
u31.png         400 x 24, the title strip: grey bands over a blue bottom line.
new_footer.png  400 x 24, the footer strip: light blue shading down to a
                darker blue, with an amber last row.
u54.png         400 x 34, the search bar under the address-book tree: light
                grey shading down, a grey line at the top.
strips_selected2.png
                400 x 28, the selected row of the lists and trees (and the
                tray menu's hovered entry): light blue shading with a darker
                bottom line.
body.png        516 x 28, the rows of the update and device lists and the
                device page's background: white at the top shading down to
                light grey (236) at the bottom.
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


def render(width, height, shade, ss=SS):
    """shade(x, y) -> (r, g, b, a) floats 0..1 (premultiplied is not needed:
    colour is averaged weighted by alpha). The large pictures pass a smaller
    ss to keep the run short."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc_a = acc_r = acc_g = acc_b = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = shade(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    acc_a += a
                    acc_r += r * a
                    acc_g += g * a
                    acc_b += b * a
            n = ss * ss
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


def window_icon(x, y):
    # 32 x 32: the logo's pin in the program's blue, for the dialogs' window icon.
    r, g, b, a = logo_black(x, y)
    if a and r < 0.5:
        return (0.16, 0.63, 0.86, a)
    return (r, g, b, a)


def strip(row_colours, width=400):
    return [[c + (255,)] * width for c in row_colours]


def title_strip():
    rows = [(125, 127, 127)] * 10 + [(119, 121, 121)] + [(102, 104, 104)] * 11 + [(42, 161, 219)] * 2
    assert len(rows) == 24
    return rows


def footer_strip():
    top, bottom = (42, 161, 219), (54, 125, 181)
    shade = []
    for i in range(4):  # rows 10 to 13
        t = (i + 1) / 5.0
        shade.append(tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)))
    rows = [top] * 10 + shade + [bottom] * 9 + [(255, 189, 0)]
    assert len(rows) == 24
    return rows


def search_strip():
    rows = [(170, 170, 169)]
    for i in range(33):  # rows 1 to 33: (236,236,236) down to (214,214,214)
        v = int(round(236 - 22 * i / 32.0))
        rows.append((v, v, v))
    assert len(rows) == 34
    return rows


def selected_row(y):
    # Light blue from (214, 234, 250) down to (176, 212, 242), a blue line last.
    if y >= 27:
        return (92, 158, 214)
    t = y / 26.0
    return (round(214 - 38 * t), round(234 - 22 * t), round(250 - 8 * t))


def body_strip():
    return [(v, v, v) for v in (int(round(255 + (236 - 255) * y / 27.0)) for y in range(28))]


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


def dialog_frame(width, height, radius, band):
    # The dialogs' frame: a dark rounded panel inset by a soft shadow, a
    # lighter rim and a blue band along the top; transparent outside, which
    # gives the frameless dialogs their outline; the panel itself is opaque,
    # so nothing behind a dialog shows through it. It is stretched to every
    # dialog size, so it holds no detail that would look wrong when squeezed.
    inset = 5.0
    body = (inset, inset, width - inset, height - inset)

    def shade(x, y):
        d = rounded_rect_distance(x, y, *body, radius=radius)
        if d > 0:
            if d < inset:
                return (0.0, 0.0, 0.0, 0.35 * (1 - d / inset) ** 2)
            return (0.0, 0.0, 0.0, 0.0)
        if d > -2.0:
            return (0.42, 0.45, 0.49, 1.0)
        t = (y - inset) / (height - 2 * inset)
        if y < inset + band and d < -2.0:
            return (0.16, 0.63, 0.86, 1.0)
        top = (0.22, 0.235, 0.26)
        bottom = (0.12, 0.125, 0.14)
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3)) + (1.0,)
    return shade


def light_frame(width, height, radius):
    # The small frame: a white panel with a thin black border, transparent
    # outside. Stretched like the large frame, so it holds no detail.
    body = (1.0, 1.0, width - 1.0, height - 1.0)

    def shade(x, y):
        d = rounded_rect_distance(x, y, *body, radius=radius)
        if d > 0:
            return (0.0, 0.0, 0.0, 0.0)
        if d > -1.2:
            return (0.0, 0.0, 0.0, 1.0)
        return (1.0, 1.0, 1.0, 1.0)
    return shade


def back_of_unit(x, y):
    # 594 x 358: the back of a navigation unit, with the speaker grille at
    # the left, the mount in the middle and the RESET pinhole at the lower
    # right, ringed in red with an arrow pointing at it.
    body = (8, 8, 586, 350)
    d = rounded_rect_distance(x, y, *body, radius=34)
    if d > 0:
        if d < 6:
            return (0.0, 0.0, 0.0, 0.30 * (1 - d / 6))
        return (0.0, 0.0, 0.0, 0.0)
    hole = (520.0, 292.0)
    rh = math.hypot(x - hole[0], y - hole[1])
    if rh <= 5.0:
        return (0.02, 0.02, 0.02, 1.0)
    if 13.0 <= rh <= 17.0:
        return (0.86, 0.16, 0.14, 1.0)
    # arrow from the upper left towards the ring
    ax, ay = 430.0, 200.0
    vx, vy = hole[0] - 22 - ax, hole[1] - 22 - ay
    length = math.hypot(vx, vy)
    ux, uy = vx / length, vy / length
    along = (x - ax) * ux + (y - ay) * uy
    across = -(x - ax) * uy + (y - ay) * ux
    if 0 <= along <= length - 16 and abs(across) <= 2.5:
        return (0.86, 0.16, 0.14, 1.0)
    tip = (hole[0] - 22, hole[1] - 22)
    base = (ax + ux * (length - 18), ay + uy * (length - 18))
    left = (base[0] - uy * 9, base[1] + ux * 9)
    right = (base[0] + uy * 9, base[1] - ux * 9)
    if in_triangle(x, y, tip, left, right):
        return (0.86, 0.16, 0.14, 1.0)
    if d > -3:
        return (0.50, 0.52, 0.55, 1.0)
    # speaker grille: a round field of holes
    gx, gy = 130.0, 179.0
    if math.hypot(x - gx, y - gy) <= 80:
        cx = round((x - gx) / 14.0) * 14.0 + gx
        cy = round((y - gy) / 14.0) * 14.0 + gy
        if math.hypot(x - cx, y - cy) <= 3.6:
            return (0.05, 0.05, 0.06, 1.0)
    # mount: a rounded square with four screws
    mount = (247, 129, 347, 229)
    dm = rounded_rect_distance(x, y, *mount, radius=14)
    if dm <= 0:
        for sx, sy in ((262, 144), (332, 144), (262, 214), (332, 214)):
            if math.hypot(x - sx, y - sy) <= 5:
                return (0.62, 0.63, 0.66, 1.0)
        return (0.18, 0.19, 0.21, 1.0) if dm > -3 else (0.27, 0.28, 0.30, 1.0)
    t = y / 358.0
    grey = 0.33 - 0.10 * t
    return (grey, grey + 0.005, grey + 0.015, 1.0)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "gui", "kit", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "hover_shadow.png"), 256, 101, render(256, 101, hover_shadow))
    write_png(os.path.join(out, "arrow_up.png"), 6, 3, render(6, 3, arrow(True)))
    write_png(os.path.join(out, "arrow_down.png"), 6, 3, render(6, 3, arrow(False)))
    write_png(os.path.join(out, "logo_black.png"), 32, 32, render(32, 32, logo_black))
    write_png(os.path.join(out, "windowIcon.png"), 32, 32, render(32, 32, window_icon))
    write_png(os.path.join(out, "u31.png"), 400, 24, strip(title_strip()))
    write_png(os.path.join(out, "new_footer.png"), 400, 24, strip(footer_strip()))
    write_png(os.path.join(out, "u54.png"), 400, 34, strip(search_strip()))
    rows = [[u6_row(y) + (255,) for _ in range(400)] for y in range(28)]
    write_png(os.path.join(out, "u6.png"), 400, 28, rows)
    write_png(os.path.join(out, "strips_selected2.png"), 400, 28, strip([selected_row(y) for y in range(28)]))
    write_png(os.path.join(out, "body.png"), 516, 28, strip(body_strip(), 516))
    write_png(os.path.join(out, "u34.png"), 800, 394, render(800, 394, dialog_frame(800, 394, 20, 6), ss=2))
    write_png(os.path.join(out, "u29.png"), 404, 244, render(404, 244, light_frame(404, 244, 4), ss=2))
    write_png(os.path.join(out, "Back of Plinthor.png"), 594, 358, render(594, 358, back_of_unit, ss=2))


if __name__ == "__main__":
    main()
