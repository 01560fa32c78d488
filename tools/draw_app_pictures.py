#!/usr/bin/env python3
"""Draws the main program's resource pictures (RGBA PNG, standard library only).

Usage: tools/draw_app_pictures.py [OUTPUT_DIR]   (default: app/Resources)

Splash, window background, tray icon, the device column's background and
the device pictures: one unit per screen size ("3.5" ... "7", and "blank"
for a unit whose size is not known), each also in its selected form "_d";
and the tray menu's title strip.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_kit_pictures import render, rounded_rect_distance, write_png  # noqa: E402

BLUE = (38 / 255, 163 / 255, 220 / 255)


def splash(x, y):
    # 420 x 260: a dark rounded card with a blue band and a road line.
    d = rounded_rect_distance(x, y, 0, 0, 420, 260, 18)
    if d > 0:
        return (0, 0, 0, 0)
    if 150 <= y <= 200:
        stripe = 175 <= y <= 179 and int(x / 24) % 2 == 0
        return (1, 1, 1, 1) if stripe else BLUE + (1,)
    t = y / 260
    return (0.12 + 0.05 * t, 0.13 + 0.05 * t, 0.16 + 0.06 * t, 1)


def background(x, y):
    # 800 x 600: white content area under a dark top, soft grey border.
    if x < 1 or y < 1 or x > 799 or y > 599:
        return (0.55, 0.56, 0.58, 1)
    if y < 44:
        return (0.16, 0.17, 0.19, 1)
    if y < 68:
        return (0.90, 0.91, 0.92, 1)
    return (0.97, 0.97, 0.98, 1)


def tray_icon(x, y):
    # 128 x 128: a blue disc with a white arrow pointing up and right.
    cx = cy = 64
    r = math.hypot(x - cx, y - cy)
    if r > 60:
        return (0, 0, 0, 0)
    ax, ay = x - cx, y - cy
    # rotate by 45 degrees so the arrow points to the top right
    u = (ax - ay) / math.sqrt(2)
    v = (ax + ay) / math.sqrt(2)
    head = v < -4 and abs(u) < (v + 40) * 0.9 and v > -40
    shaft = abs(u) < 7 and -8 <= v < 34
    if head or shaft:
        return (1, 1, 1, 1)
    return BLUE + (1,)


def column_background(x, y):
    # 66 x 600: the selected column's blue with a faint lighter edge.
    light = 0.08 if x > 62 else 0.0
    return (BLUE[0] + light, BLUE[1] + light, BLUE[2] + light, 1)


def device(size, selected):
    # 65 x 65: a unit seen from the front; the screen grows with its
    # diagonal. "blank" shows an outline only.
    inches = {"3.5": 3.5, "4.3": 4.3, "4.7": 4.7, "5": 5.0, "7": 7.0}.get(size)
    half_w = 12 + (inches or 4.3) * 2.6
    half_h = half_w * 0.66
    body = (32.5 - half_w, 32.5 - half_h, 32.5 + half_w, 32.5 + half_h)
    screen = (body[0] + 4, body[1] + 4, body[2] - 9, body[3] - 4)

    def shade(x, y):
        if selected:
            glow = rounded_rect_distance(x, y, body[0] - 3, body[1] - 3, body[2] + 3, body[3] + 3, 7)
            if 0 < rounded_rect_distance(x, y, *body, radius=5) and glow <= 0:
                return (1, 1, 1, 0.85)
        d = rounded_rect_distance(x, y, *body, radius=5)
        if d > 0:
            return (0, 0, 0, 0)
        if inches is None:
            return (0.85, 0.86, 0.88, 1) if d > -2 else (0, 0, 0, 0)
        if rounded_rect_distance(x, y, *screen, radius=1.5) <= 0:
            t = (y - screen[1]) / max(1.0, screen[3] - screen[1])
            if selected:
                return (0.55 - 0.2 * t, 0.82 - 0.2 * t, 0.95 - 0.1 * t, 1)
            return (0.30 - 0.1 * t, 0.45 - 0.1 * t, 0.55 - 0.1 * t, 1)
        if math.hypot(x - (body[2] - 4.5), y - 32.5) < 1.8:
            return (0.6, 0.6, 0.62, 1)
        return (0.13, 0.14, 0.16, 1)

    return shade


def title_strip(x, y):
    # 310 x 32: the dark strip under the tray menu's white title.
    if y >= 31:
        return (0.05, 0.05, 0.06, 1)
    t = y / 31
    return (0.24 - 0.10 * t, 0.25 - 0.10 * t, 0.28 - 0.10 * t, 1)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "app", "Resources")
    os.makedirs(out, exist_ok=True)
    jobs = [
        ("splashbox.png", 420, 260, splash, 2),
        ("background.png", 800, 600, background, 1),
        ("128x128.png", 128, 128, tray_icon, 3),
        ("device1.png", 66, 600, column_background, 1),
        ("u8.png", 310, 32, title_strip, 1),
    ]
    for size in ("blank", "3.5", "4.3", "4.7", "5", "7"):
        jobs.append(("devices_%s.png" % size, 65, 65, device(size, False), 3))
        jobs.append(("devices_%s_d.png" % size, 65, 65, device(size, True), 3))
    for name, w, h, shade, ss in jobs:
        write_png(os.path.join(out, name), w, h, render(w, h, shade, ss))


if __name__ == "__main__":
    main()
