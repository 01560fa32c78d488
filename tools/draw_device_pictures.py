#!/usr/bin/env python3
"""Draws the device pages' strip pictures (opaque, Python standard library only).

Usage: tools/draw_device_pictures.py [OUTPUT_DIR]   (default: gui/device/Resources)

u31.png         400 x 24, the title strip: grey bands over a blue bottom line.
new_footer.png  400 x 24, the footer strip: light blue shading down to a
                darker blue, with an amber last row.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_kit_pictures import write_png  # noqa: E402

WIDTH = 400


def strip(row_colours):
    return [[c + (255,)] * WIDTH for c in row_colours]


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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "gui", "device", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "u31.png"), WIDTH, 24, strip(title_strip()))
    write_png(os.path.join(out, "new_footer.png"), WIDTH, 24, strip(footer_strip()))


if __name__ == "__main__":
    main()
