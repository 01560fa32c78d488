#!/usr/bin/env python3
"""Draws the update dialogs' pictures (RGBA PNG, Python standard library only).

Usage: tools/draw_dialog_pictures.py [OUTPUT_DIR]   (default: gui/dialogs/Resources)

header.png           400 x 24, the group rows and the header of the update
                     list: dark grey shading with a blue bottom line, under
                     white text.
body.png             516 x 28, opaque: white at the top shading down to
                     light grey (236) at the bottom; the update rows.
strips_selected2.png 400 x 28, opaque: the selected row, light blue shading
                     with a darker line at the bottom, under black text.
windowIcon.png       32 x 32: the program's window icon, a blue rounded
                     square with a white arrow pointing down.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_kit_pictures import in_triangle, render, rounded_rect_distance, write_png  # noqa: E402


def strip(width, row_colours):
    return [[c + (255,)] * width for c in row_colours]


def shaded(top, bottom, rows):
    out = []
    for y in range(rows):
        t = y / float(rows - 1)
        out.append(tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)))
    return out


def header_rows():
    rows = shaded((104, 106, 108), (72, 74, 76), 22) + [(42, 161, 219)] * 2
    assert len(rows) == 24
    return rows


def body_rows():
    return shaded((255, 255, 255), (236, 236, 236), 28)


def selected_rows():
    rows = shaded((214, 236, 250), (168, 210, 240), 27) + [(110, 170, 215)]
    assert len(rows) == 28
    return rows


def window_icon(x, y):
    d = rounded_rect_distance(x, y, 1, 1, 31, 31, radius=6)
    if d > 0:
        return (0.0, 0.0, 0.0, 0.0)
    shaft = 13.0 <= x <= 19.0 and 6.0 <= y <= 17.0
    head = in_triangle(x, y, (7.0, 16.0), (25.0, 16.0), (16.0, 26.0))
    if shaft or head:
        return (1.0, 1.0, 1.0, 1.0)
    t = y / 32.0
    return (0.10 + 0.06 * t, 0.55 - 0.12 * t, 0.82 - 0.14 * t, 1.0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "gui", "dialogs", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "header.png"), 400, 24, strip(400, header_rows()))
    write_png(os.path.join(out, "body.png"), 516, 28, strip(516, body_rows()))
    write_png(os.path.join(out, "strips_selected2.png"), 400, 28, strip(400, selected_rows()))
    write_png(os.path.join(out, "windowIcon.png"), 32, 32, render(32, 32, window_icon))


if __name__ == "__main__":
    main()
