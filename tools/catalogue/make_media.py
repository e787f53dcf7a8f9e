#!/usr/bin/env python3
"""Writes the sample catalogue's icons, explore pictures and explore video
(standard library only).

Each picture is a flat colour with a lighter band, as a PNG; icons wrap that PNG
in an ICO container. The video is a few seconds of uncompressed frames in an AVI
container (a lighter band sweeping across), which the FFmpeg back end of Qt
Multimedia plays without any codec package. Run again after changing the
tables; the outputs are committed so the server needs nothing at start.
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

VIDEOS = {
    # path: (width, height), frames per second, frame count, colour
    "media/explore/video-setup.avi": ((48, 28), 10, 30, (60, 60, 60)),
}


def avi(width, height, fps, frames, rgb):
    """An AVI of uncompressed bottom-up BGR frames with an index."""
    assert (width * 3) % 4 == 0, "rows must need no padding"
    light = tuple(min(255, c + 120) for c in rgb)
    frame_size = width * height * 3

    def chunk(kind, data):
        pad = b"\0" if len(data) % 2 else b""
        return kind + struct.pack("<I", len(data)) + data + pad

    def riff_list(kind, name, data):
        return kind + struct.pack("<I", len(data) + 4) + name + data

    def frame(n):
        band = (n * width) // frames
        row = b"".join(bytes(reversed(light if abs(x - band) < 4 else rgb))
                       for x in range(width))
        return row * height

    avih = struct.pack("<IIIIIIIIII4I", 1000000 // fps, frame_size * fps, 0, 0x10, frames, 0, 1,
                       frame_size, width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0, frames,
                       frame_size, 0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, frame_size, 0, 0, 0, 0)
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_data = b""
    index = b""
    for n in range(frames):
        offset = 4 + len(movi_data)  # from the "movi" name
        movi_data += chunk(b"00db", frame(n))
        index += struct.pack("<4sIII", b"00db", 0x10, offset, frame_size)
    body = hdrl + riff_list(b"LIST", b"movi", movi_data) + chunk(b"idx1", index)
    return riff_list(b"RIFF", b"AVI ", body)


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
    for rel, (size, fps, frames, rgb) in VIDEOS.items():
        path = os.path.join(TREE, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(avi(size[0], size[1], fps, frames, rgb))
