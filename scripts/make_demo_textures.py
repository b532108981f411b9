#!/usr/bin/env python3
"""Writes the demo's textures into data/data-win32/Textures/: "demo_tiles.tga" (64x64, 32-bit
TGA: warm tiles with a dark border), the sprite sheet "demo_sprites.tga" (128x64: 4 x 2 tiles of
distinct colours, tile n marked with n + 1 pips up to 7 and a bar n + 1 steps long) and the JPEG pair "demo_orb_alpha.jpg"/"demo_orb_color.jpg"
(64x64: a round orb, its coverage in the alpha picture and its colours in the colour picture).
The JPEGs are made with ImageMagick's convert from binary PGM/PPM pictures."""

import math
import os
import struct
import subprocess
import sys
import tempfile

SIZE = 64


def tga(path, pixels):
    """An uncompressed 32-bit TGA of rows of (r, g, b, a), top row first, stored bottom-up."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, len(pixels[0]), len(pixels), 32, 8)
    body = bytes(c for row in reversed(pixels) for (r, g, b, a) in row for c in (b, g, r, a))
    with open(path, "wb") as out:
        out.write(header + body)


def jpeg(path, magic, channels, rows):
    """A JPEG through convert from a binary PNM picture (P5 grey or P6 colour)."""
    with tempfile.NamedTemporaryFile(suffix=".pnm", delete=False) as pnm:
        pnm.write(b"%s %d %d 255\n" % (magic, SIZE, SIZE))
        pnm.write(bytes(c for row in rows for pixel in row for c in pixel[:channels]))
    try:
        subprocess.run(["convert", pnm.name, "-quality", "95", path], check=True)
    finally:
        os.unlink(pnm.name)


def tiles(x, y):
    if x < 3 or y < 3 or x >= SIZE - 3 or y >= SIZE - 3:
        return (40, 20, 10, 255)
    if (x // 16 + y // 16) % 2:
        return (250, 170, 40, 255)
    return (200, 80, 30, 255)


SHEET_COLOURS = [(220, 40, 40), (240, 150, 30), (230, 220, 40), (60, 200, 60),
                 (40, 200, 200), (50, 90, 230), (150, 60, 220), (230, 80, 170)]


def sprite_tile(n, x, y):
    """Pixel (x, y) of tile n of the sprite sheet, counted from the tile's corner at texture
    coordinate (0, 0): a dark border, the pips, the bar."""
    if x in (0, 31) or y in (0, 31):
        return (20, 20, 20, 255)
    pip = (x - 3) // 4
    if 3 <= y <= 5 and x >= 3 and (x - 3) % 4 < 3 and pip < min(n + 1, 7):
        return (255, 255, 255, 255)
    if 22 <= y <= 25 and 4 <= x < 4 + 3 * (n + 1):
        return (255, 255, 255, 255)
    return SHEET_COLOURS[n] + (255,)


def orb(x, y):
    """Coverage 0..255 and colour of the orb at the pixel."""
    dx, dy = x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2
    d = math.hypot(dx, dy) / (SIZE / 2)
    coverage = int(255 * max(0.0, min(1.0, (1.0 - d) * 8)))
    light = max(0.0, 1.0 - math.hypot(dx + 10, dy + 10) / SIZE)
    colour = (int(40 + 200 * light), int(140 + 110 * light), 255)
    return coverage, colour


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "data-win32", "Textures")
    os.makedirs(root, exist_ok=True)
    tga(os.path.join(root, "demo_tiles.tga"), [[tiles(x, y) for x in range(SIZE)] for y in range(SIZE)])
    # The texture loader puts a TGA's first stored row at texture coordinate v = 0, where frame 0
    # of a sheet starts: the sheet's rows go in from the last.
    sheet = [[sprite_tile(y // 32 * 4 + x // 32, x % 32, y % 32) for x in range(128)] for y in range(64)]
    tga(os.path.join(root, "demo_sprites.tga"), list(reversed(sheet)))
    orbs = [[orb(x, y) for x in range(SIZE)] for y in range(SIZE)]
    jpeg(os.path.join(root, "demo_orb_alpha.jpg"), b"P5", 1, [[(c,) for c, _ in row] for row in orbs])
    jpeg(os.path.join(root, "demo_orb_color.jpg"), b"P6", 3, [[rgb for _, rgb in row] for row in orbs])
    return 0


if __name__ == "__main__":
    sys.exit(main())
