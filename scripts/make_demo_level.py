#!/usr/bin/env python3
"""Writes the demo level's data: its static walls "data/data-win32/Textures/demo_walls.tga"
(112x63, 32-bit TGA, one texel per 16 x 16 world units of the level's 1792 x 1008, texture
coordinate v = 0 at the level's top: red is the wall code, 0 where there is no wall; green, blue
and alpha give the walls' drawn colour) and its text table "data/data-common/demo_text.tab" (UTF-16 with a byte-order mark, tab-separated: a key, three
unused columns, then English and French)."""

import os
import struct
import sys

WIDTH, HEIGHT = 112, 63
WALL = (200, 120, 90, 255)
EMPTY = (0, 0, 0, 0)

# Wall rectangles in texels (x0, y0, x1, y1), y downwards like the level: the frame, a shelf on
# the left that holds the water, a step in the middle and a basin on the right for the lava.
RECTANGLES = [
    (0, 0, WIDTH, 2), (0, HEIGHT - 3, WIDTH, HEIGHT), (0, 0, 2, HEIGHT), (WIDTH - 2, 0, WIDTH, HEIGHT),
    (2, 35, 35, 38),
    (48, 50, 64, HEIGHT),
    (75, 48, 78, HEIGHT), (105, 48, WIDTH, HEIGHT),
]

TEXTS = [
    ("DEMO_TITLE", "Lantern demo level", "Niveau de démonstration"),
    ("DEMO_HINT", "Move: WASD or left stick  Fire: mouse or shoulder  Tools: space or back",
     "Bouger : ZQSD ou stick gauche  Tirer : souris ou gâchette  Outils : espace ou retour"),
    ("DEMO_RUNS", "Runs", "Parties"),
    # The names that Z.GetMouseStringName and Z.GetGamepadStringName read from the main table;
    # the program puts the number into %d.
    ("MOUSE_LEFT_BUTTON", "Left mouse button", "Bouton gauche de la souris"),
    ("MOUSE_RIGHT_BUTTON", "Right mouse button", "Bouton droit de la souris"),
    ("MOUSE_MIDDLE_BUTTON", "Middle mouse button", "Bouton central de la souris"),
    ("JOYPAD_BUTTON", "Button %d", "Bouton %d"),
    ("JOYPAD_HAT", "Hat %d", "Croix %d"),
    ("JOYPAD_AXIS_NEGATIVE", "Axis %d -", "Axe %d -"),
    ("JOYPAD_AXIS_POSITIVE", "Axis %d +", "Axe %d +"),
    ("BUTTON_UNDEFINED", "Undefined", "Non défini"),
]


def tga(path, pixels):
    """An uncompressed 32-bit TGA of rows of (r, g, b, a), top row first, stored bottom-up."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, len(pixels[0]), len(pixels), 32, 8)
    body = bytes(c for row in reversed(pixels) for (r, g, b, a) in row for c in (b, g, r, a))
    with open(path, "wb") as out:
        out.write(header + body)


def walls():
    rows = [[EMPTY] * WIDTH for _ in range(HEIGHT)]
    for x0, y0, x1, y1 in RECTANGLES:
        for y in range(y0, y1):
            for x in range(x0, x1):
                rows[y][x] = WALL
    return rows


def table(path):
    lines = "".join("%s\t-\t-\t-\t%s\t%s\n" % row for row in TEXTS)
    with open(path, "wb") as out:
        out.write(b"\xff\xfe" + lines.encode("utf-16-le"))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    os.makedirs(os.path.join(root, "data-common"), exist_ok=True)
    tga(os.path.join(root, "data-win32", "Textures", "demo_walls.tga"), walls()[::-1])
    table(os.path.join(root, "data-common", "demo_text.tab"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
