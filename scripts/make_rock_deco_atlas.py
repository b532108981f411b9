#!/usr/bin/env python3
"""Writes the rock decorations' atlas "rock_deco_atlas.tga" into data/data-win32/Textures/ (256x256,
32-bit TGA, transparent between sprites). Its cells follow the drawer's atlas table: the top half
holds four rows of three pebbles, largest first (52, 45, 38 and 17 pixels across; the third row
starts at x = 135); below, eight large crystals of 32 pixels in two rows, then eight small ones
of 16. Every sprite is a soft-edged shape on a clear background, so the atlas entries show where
they land."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_textures import tga  # noqa: E402

SIZE = 256

# (left, top, side) of each cell in pixels, in the order of the atlas entries.
PEBBLE_CELLS = ([(x, 0, 52) for x in (0, 52, 104)] + [(x, 52, 45) for x in (0, 45, 90)] +
                [(x, 52, 38) for x in (135, 173, 211)] + [(x, 97, 17) for x in (0, 17, 34)])
CRYSTAL_CELLS = ([(32 * i, 128, 32) for i in range(4)] + [(32 * i, 160, 32) for i in range(4)] +
                 [(16 * i, 192, 16) for i in range(8)])


def coverage(distance, edge):
    """1 inside, 0 outside, a ramp of one pixel at the edge."""
    return max(0.0, min(1.0, edge - distance + 0.5))


def pebble(n, u, v, side):
    """A lit, slightly squashed and turned pebble; u, v from the cell's centre in pixels."""
    turn = 0.7 * n
    a = u * math.cos(turn) + v * math.sin(turn)
    b = -u * math.sin(turn) + v * math.cos(turn)
    r = side * 0.5 - 1.0
    d = math.hypot(a, b * 1.3)
    light = max(0.0, 1.0 - math.hypot(u + r * 0.35, v + r * 0.35) / (1.6 * r))
    shade = 90 + int(120 * light)
    return (shade, shade - 10 - 4 * (n % 3), shade - 25 + 6 * (n % 4), int(255 * coverage(d, r)))


def crystal(n, u, v, side):
    """A hexagonal crystal, lighter on its upper facets."""
    r = side * 0.5 - 1.0
    d = max(abs(u) * 0.866 + abs(v) * 0.5, abs(v)) * (1.0 + 0.1 * (n % 3))
    upper = 1.0 if v < 0 else 0.0
    hue = [(120, 200, 240), (170, 120, 230), (110, 230, 170), (230, 200, 120)][n % 4]
    scale = 0.7 + 0.3 * upper
    return tuple(int(c * scale) for c in hue) + (int(255 * coverage(d, r)),)


def main():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for cells, shape in ((PEBBLE_CELLS, pebble), (CRYSTAL_CELLS, crystal)):
        for n, (left, top, side) in enumerate(cells):
            for y in range(top, top + side):
                for x in range(left, left + side):
                    u = x + 0.5 - (left + side / 2)
                    v = y + 0.5 - (top + side / 2)
                    pixels[y][x] = shape(n, u, v, side)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "data-win32", "Textures")
    os.makedirs(root, exist_ok=True)
    # Rows top first: the atlas's top edge lands at v = 1, where the drawer's table measures from.
    tga(os.path.join(root, "rock_deco_atlas.tga"), pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
