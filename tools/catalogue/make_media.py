#!/usr/bin/env python3
"""Writes the sample catalogue's icons and explore pictures (standard library only).

Each picture is a flat colour with a lighter band, as a PNG; icons wrap that PNG
in an ICO container. Run again after changing the table; the outputs are
committed so the server needs nothing at start.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "tree")


def png(width, height, rgb):
    light = tuple(min(255, c + 70) for c in rgb)
    rows = b""
    for y in range(height):
        colour = light if height // 3 <= y < 2 * height // 3 else rgb
        rows += b"\0" + bytes(colour) * width
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico(rgb):
    image = png(32, 32, rgb)
    return (struct.pack("<HHH", 0, 1, 1) +
            struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(image), 22) + image)


ICONS = {
    "official/windows/DisplayTuner/icon.ico": (30, 90, 200),
    "official/windows/ColorSense/icon.ico": (200, 60, 120),
    "official/windows/GameBoost/icon.ico": (220, 120, 20),
    "official/windows/PanelPilot/icon.ico": (40, 150, 90),
    "test/windows/BetaLab/icon.ico": (110, 60, 180),
}
PICTURES = {
    "media/explore/post-kw27q.png": ((320, 180), (25, 70, 140)),
    "media/explore/post-colour.png": ((320, 180), (150, 40, 90)),
    "media/explore/video-setup-thumb.png": ((320, 180), (60, 60, 60)),
}

if __name__ == "__main__":
    for rel, rgb in ICONS.items():
        path = os.path.join(TREE, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(ico(rgb))
    for rel, (size, rgb) in PICTURES.items():
        path = os.path.join(TREE, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(size[0], size[1], rgb))
