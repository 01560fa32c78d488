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

The pictures of the pages' text-less buttons:
softwareupdate.png, no_softwareupdate.png
                45 x 45, a unit with a down arrow on its screen: blue when an
                update of its software is available, grey when none is.
mapupdate.png, no_mapupdate.png
                45 x 45, a folded map, blue or grey in the same way.
deleteBtn.png   27 x 38, a white bin (delete the chosen content).
refreshBtn.png  27 x 38, white arrows round a ring (fetch the purchases again).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_glyphs import cycle, down_arrow, folded_map, shade_of, trash, unit_screen  # noqa: E402
from draw_kit_pictures import render, write_png  # noqa: E402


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
    blue, grey = (0.16, 0.63, 0.86), (0.62, 0.63, 0.65)
    unit = [unit_screen((3.0, 3.0, 39.0)), down_arrow((14.5, 12.0, 16.0))]
    paper = [folded_map((3.0, 3.0, 39.0))]
    for name, shapes in (("softwareupdate", unit), ("mapupdate", paper)):
        write_png(os.path.join(out, name + ".png"), 45, 45, render(45, 45, shade_of(shapes, blue)))
        write_png(os.path.join(out, "no_" + name + ".png"), 45, 45, render(45, 45, shade_of(shapes, grey)))
    white = (1.0, 1.0, 1.0)
    write_png(os.path.join(out, "deleteBtn.png"), 27, 38, render(27, 38, shade_of([trash((2.0, 7.5, 23.0))], white)))
    write_png(os.path.join(out, "refreshBtn.png"), 27, 38, render(27, 38, shade_of([cycle((2.0, 7.5, 23.0))], white)))


if __name__ == "__main__":
    main()
