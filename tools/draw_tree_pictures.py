#!/usr/bin/env python3
"""Draws the address-book tree's and search box's pictures (RGBA PNG,
Python standard library only). The row and selected-row pictures are the
kit's (tools/draw_kit_pictures.py).

Usage: tools/draw_tree_pictures.py [OUTPUT_DIR]   (default: gui/addressbook/Resources)

check_on.png          21 x 20, a ticked box (to be synchronised).
check_off.png         21 x 20, an empty box (not to be synchronised).
state_both.png        21 x 20, a box with a grey bar (synchronised).
drop-up.png           24 x 24, a collapsed category: an arrow pointing right.
drop-down.png         24 x 24, an expanded category: an arrow pointing down.
u256.png              19 x 19, needs validation: an amber disc with "!".
error.png             18 x 18, validation failed: a red disc with a cross.
icon_search.png       11 x 10, the search button's magnifier.

The page's button bar (white on the blue bar; the _off pictures, faded, show
a disabled button), 24 x 24 each:
ab_new.png, ab_new_off.png            New Address: a plus.
ab_validate.png, ab_validate_off.png  Validate: a tick.
ab_sync.png, ab_sync_off.png          Sync: two arrows round a ring.
ab_delete.png                         Delete: a bin.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_glyphs import cycle, plus, segment_distance, shade_of, trash  # noqa: E402
from draw_glyphs import tick as tick_glyph  # noqa: E402
from draw_kit_pictures import in_triangle, render, rounded_rect_distance, write_png  # noqa: E402


def box(mark):
    # A rounded 15 x 15 box centred in 21 x 20, white inside a grey rim.
    left, top, right, bottom = 3.0, 2.5, 18.0, 17.5

    def shade(x, y):
        d = rounded_rect_distance(x, y, left, top, right, bottom, 2.5)
        if d > 0:
            return (0.0, 0.0, 0.0, 0.0)
        if d > -1.2:
            return (0.47, 0.50, 0.53, 1.0)
        if mark == "on" and tick(x, y):
            return (0.10, 0.55, 0.20, 1.0)
        if mark == "both" and 6.5 <= x <= 14.5 and 9.0 <= y <= 11.0:
            return (0.45, 0.47, 0.50, 1.0)
        return (1.0, 1.0, 1.0, 1.0)
    return shade


def tick(x, y):
    return (segment_distance(x, y, 6.5, 10.0, 9.5, 13.5) <= 1.3
            or segment_distance(x, y, 9.5, 13.5, 15.0, 6.0) <= 1.3)


def drop(down):
    def shade(x, y):
        if down:
            inside = in_triangle(x, y, (7, 9), (17, 9), (12, 15))
        else:
            inside = in_triangle(x, y, (9, 7), (9, 17), (15, 12))
        grey = 0.38
        return (grey, grey, grey, 1.0) if inside else (grey, grey, grey, 0.0)
    return shade


def status(size, colour, symbol):
    c = size / 2.0

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > c - 0.5:
            return (0.0, 0.0, 0.0, 0.0)
        if symbol(x - c, y - c):
            return (1.0, 1.0, 1.0, 1.0)
        return colour + (1.0,)
    return shade


def exclamation(dx, dy):
    return (abs(dx) <= 1.1 and -5.5 <= dy <= 1.5) or math.hypot(dx, dy - 4.2) <= 1.3


def cross(dx, dy):
    return (abs(dx - dy) <= 1.5 * math.sqrt(2) and abs(dx) <= 4.2 and abs(dy) <= 4.2) or \
           (abs(dx + dy) <= 1.5 * math.sqrt(2) and abs(dx) <= 4.2 and abs(dy) <= 4.2)


def magnifier(x, y):
    # A ring at the top left with its handle to the bottom right.
    r = math.hypot(x - 4.3, y - 4.0)
    ring = 2.4 <= r <= 3.7
    handle = segment_distance(x, y, 7.0, 6.8, 10.2, 9.6) <= 1.0
    grey = 0.30
    return (grey, grey, grey, 1.0) if ring or handle else (grey, grey, grey, 0.0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "gui", "addressbook", "Resources")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "check_on.png"), 21, 20, render(21, 20, box("on")))
    write_png(os.path.join(out, "check_off.png"), 21, 20, render(21, 20, box("off")))
    write_png(os.path.join(out, "state_both.png"), 21, 20, render(21, 20, box("both")))
    write_png(os.path.join(out, "drop-up.png"), 24, 24, render(24, 24, drop(False)))
    write_png(os.path.join(out, "drop-down.png"), 24, 24, render(24, 24, drop(True)))
    write_png(os.path.join(out, "u256.png"), 19, 19, render(19, 19, status(19, (0.96, 0.62, 0.05), exclamation)))
    write_png(os.path.join(out, "error.png"), 18, 18, render(18, 18, status(18, (0.85, 0.15, 0.12), cross)))
    write_png(os.path.join(out, "icon_search.png"), 11, 10, render(11, 10, magnifier))
    white = (1.0, 1.0, 1.0)
    glyph_box = (3.0, 3.0, 18.0)
    for name, shape in (("ab_new", plus), ("ab_validate", tick_glyph), ("ab_sync", cycle)):
        write_png(os.path.join(out, name + ".png"), 24, 24, render(24, 24, shade_of([shape(glyph_box)], white)))
        write_png(os.path.join(out, name + "_off.png"), 24, 24, render(24, 24, shade_of([shape(glyph_box)], white, 0.4)))
    write_png(os.path.join(out, "ab_delete.png"), 24, 24, render(24, 24, shade_of([trash(glyph_box)], white)))


if __name__ == "__main__":
    main()
