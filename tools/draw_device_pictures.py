#!/usr/bin/env python3
"""Draws the device pages' memory-bar pictures (Python standard library only).
The title and footer strips and the background (body.png) are the kit's
(tools/draw_kit_pictures.py).

Usage: tools/draw_device_pictures.py [OUTPUT_DIR]   (default: gui/device/Resources)

map_data.png    42 x 22, the used-space fill, dark grey (71, 71, 72).
map_datanew.png 13 x 22, its end cap: the same grey with transparent rounded
                corners on the right.
free.png        42 x 22, the free-space fill, light grey (215, 215, 217).
freenew.png     13 x 22, its end cap, rounded like the other.
poi.png         42 x 22, mid grey (179, 179, 180).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_kit_pictures import write_png  # noqa: E402


def plain(colour, width=42, height=22):
    return [[colour + (255,)] * width for _ in range(height)]


def end_cap(colour, width=13, height=22, radius=5):
    """The right-hand end of a segment: its two right corners rounded, the
    edge pixels of the arc partly covered (4 x 4 samples per pixel)."""
    rows = []
    cx = width - radius  # centre column of the arcs
    for y in range(height):
        row = []
        for x in range(width):
            covered = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if px <= cx:
                        covered += 1
                        continue
                    if py < radius:
                        cy = radius
                    elif py > height - radius:
                        cy = height - radius
                    else:
                        covered += 1
                        continue
                    covered += (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
            row.append(colour + (int(round(255 * covered / 16.0)),))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "gui", "device", "Resources")
    os.makedirs(out, exist_ok=True)
    dark, light = (71, 71, 72), (215, 215, 217)
    write_png(os.path.join(out, "map_data.png"), 42, 22, plain(dark))
    write_png(os.path.join(out, "map_datanew.png"), 13, 22, end_cap(dark))
    write_png(os.path.join(out, "free.png"), 42, 22, plain(light))
    write_png(os.path.join(out, "freenew.png"), 13, 22, end_cap(light))
    write_png(os.path.join(out, "poi.png"), 42, 22, plain((179, 179, 180)))


if __name__ == "__main__":
    main()
