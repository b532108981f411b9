#!/usr/bin/env python3
"""Writes the window's cursor pictures (32x32 RGBA, uncompressed TIFF) and its splash picture
(480x320, 24-bit BMP) into data/resources/."""

import math
import os
import struct
import sys


def tiff_rgba(width, height, pixels):
    """An uncompressed little-endian RGBA TIFF of rows of (r, g, b, a) tuples."""
    data = bytes(channel for row in pixels for pixel in row for channel in pixel)
    entries = [  # tag, type (3 short, 4 long), count, value
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 4, None), (259, 3, 1, 1),
        (262, 3, 1, 2), (273, 4, 1, None), (277, 3, 1, 4), (278, 4, 1, height),
        (279, 4, 1, len(data)), (284, 3, 1, 1), (338, 3, 1, 2),
    ]
    ifd_size = 2 + 12 * len(entries) + 4
    bits_offset = 8 + ifd_size
    data_offset = bits_offset + 8
    out = bytearray(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_offset
            kind = 3
            out += struct.pack("<HHII", tag, kind, count, value)
            continue
        if tag == 273:
            value = data_offset
        if kind == 3:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += struct.pack("<4H", 8, 8, 8, 8)
    return bytes(out + data)


def bmp_rgb(width, height, pixels):
    """A 24-bit BMP of rows of (r, g, b) tuples, top row first."""
    row_size = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray(channel for (r, g, b) in row for channel in (b, g, r))
        body += line + bytes(row_size - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def menu_cursor():
    pixels = []
    for y in range(32):
        row = []
        for x in range(32):
            inside = y < 22 and x <= y * 0.6
            edge = inside and (x == 0 or x >= int(y * 0.6) or y == 21)
            if edge:
                row.append((20, 16, 10, 255))
            elif inside:
                row.append((255, 214, 120, 255))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def crosshair(colour):
    pixels = []
    for y in range(32):
        row = []
        for x in range(32):
            distance = math.hypot(x - 16, y - 16)
            ring = abs(distance - 10) < 1.2
            cross = (x == 16 or y == 16) and 3 <= distance <= 14 and not 6 < distance < 8
            row.append(colour + (255,) if ring or cross else (0, 0, 0, 0))
        pixels.append(row)
    return pixels


def splash():
    pixels = []
    for y in range(320):
        row = []
        for x in range(480):
            glow = max(0.0, 1.0 - math.hypot(x - 240, y - 150) / 140.0)
            shade = y / 319.0
            row.append((min(255, int(20 + 40 * shade + 235 * glow)),
                        min(255, int(18 + 30 * shade + 170 * glow)),
                        min(255, int(48 + 20 * shade + 60 * glow))))
        pixels.append(row)
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "resources")
    os.makedirs(folder, exist_ok=True)
    files = {
        "cursor_menu.tif": tiff_rgba(32, 32, menu_cursor()),
        "cursor_crosshair_p1.tif": tiff_rgba(32, 32, crosshair((90, 200, 255))),
        "cursor_crosshair_p2.tif": tiff_rgba(32, 32, crosshair((255, 150, 60))),
        "Splash.bmp": bmp_rgb(480, 320, splash()),
    }
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(content)


if __name__ == "__main__":
    main()
