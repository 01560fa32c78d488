"""Shapes of the pictures on the pages' text-less buttons, shared by the
drawing scripts (tools/draw_tree_pictures.py, tools/draw_device_pictures.py).

Each shape is a predicate inside(x, y) in a box given as (left, top, size):
the glyph fills a square of that size with its top left corner there.
"""
import math

from draw_kit_pictures import in_triangle, rounded_rect_distance


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def _unit(x, y, box):
    left, top, size = box
    return (x - left) / size, (y - top) / size


def plus(box):
    def inside(x, y):
        u, v = _unit(x, y, box)
        return (abs(u - 0.5) <= 0.09 and 0.12 <= v <= 0.88) or (abs(v - 0.5) <= 0.09 and 0.12 <= u <= 0.88)
    return inside


def tick(box):
    def inside(x, y):
        u, v = _unit(x, y, box)
        return (segment_distance(u, v, 0.12, 0.52, 0.40, 0.80) <= 0.09
                or segment_distance(u, v, 0.40, 0.80, 0.90, 0.20) <= 0.09)
    return inside


def trash(box):
    # A lid with its handle over a can with three grooves.
    def inside(x, y):
        u, v = _unit(x, y, box)
        lid = 0.10 <= u <= 0.90 and 0.14 <= v <= 0.24
        handle = 0.36 <= u <= 0.64 and 0.05 <= v <= 0.14 and not (0.44 <= u <= 0.56 and v > 0.09)
        can = rounded_rect_distance(u, v, 0.18, 0.28, 0.82, 0.95, 0.06) <= 0
        groove = 0.32 <= v <= 0.86 and any(abs(u - g) <= 0.035 for g in (0.36, 0.50, 0.64))
        return lid or handle or (can and not groove)
    return inside


def cycle(box):
    # Two arrows chasing each other round a ring.
    def inside(x, y):
        u, v = _unit(x, y, box)
        du, dv = u - 0.5, v - 0.5
        r = math.hypot(du, dv)
        angle = math.degrees(math.atan2(dv, du)) % 360
        ring = 0.26 <= r <= 0.38 and not (330 <= angle or angle <= 20) and not (150 <= angle <= 200)
        heads = (in_triangle(u, v, (0.70, 0.40), (0.98, 0.40), (0.84, 0.62))
                 or in_triangle(u, v, (0.30, 0.60), (0.02, 0.60), (0.16, 0.38)))
        return ring or heads
    return inside


def down_arrow(box):
    def inside(x, y):
        u, v = _unit(x, y, box)
        return (abs(u - 0.5) <= 0.12 and 0.05 <= v <= 0.55) or in_triangle(u, v, (0.15, 0.50), (0.85, 0.50), (0.5, 0.95))
    return inside


def unit_screen(box):
    # The outline of a navigation unit: a rounded frame round its screen.
    def inside(x, y):
        u, v = _unit(x, y, box)
        d = rounded_rect_distance(u, v, 0.05, 0.18, 0.95, 0.82, 0.10)
        return -0.07 <= d <= 0
    return inside


def folded_map(box):
    # Three panels folded like a paper map.
    def inside(x, y):
        u, v = _unit(x, y, box)
        if not 0.05 <= u <= 0.95:
            return False
        panel = min(int((u - 0.05) / 0.30), 2)
        offset = 0.08 if panel % 2 else 0.0
        top, bottom = 0.18 + offset, 0.74 + offset
        edge = min(abs(v - top), abs(v - bottom))
        fold = min(abs(u - 0.35), abs(u - 0.65), abs(u - 0.05), abs(u - 0.95))
        return top <= v <= bottom and (edge <= 0.05 or fold <= 0.05)
    return inside


def shade_of(shapes, colour, alpha=1.0):
    """A shade for render(): colour where any shape is, clear elsewhere."""
    def shade(x, y):
        on = any(s(x, y) for s in shapes)
        return colour + (alpha if on else 0.0,)
    return shade
