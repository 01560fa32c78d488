#!/usr/bin/env python3
"""Draws the update dialogs' pictures (RGBA PNG, Python standard library only).
The row, selected-row and window-icon pictures are the kit's
(tools/draw_kit_pictures.py).

Usage: tools/draw_dialog_pictures.py [OUTPUT_DIR]   (default: gui/dialogs/Resources)

header.png           400 x 24, the group rows and the header of the update
                     list: dark grey shading with a blue bottom line, under
                     white text.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_kit_pictures import strip, write_png  # noqa: E402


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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "gui", "dialogs", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "header.png"), 400, 24, strip(header_rows()))


if __name__ == "__main__":
    main()
