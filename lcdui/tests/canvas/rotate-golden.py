#!/usr/bin/env python3
"""Writes OUT.png: RotateMIDlet's picture as a 320x240 screen shows it (the golden of
lcdui_rotate_midlet_at_start, made at build time).

usage: rotate-golden.py OUT.png

The picture is computed here from the MIDlet's colour rule, not taken from a run: red is
x % 32, green y % 64, blue (x / 32 + y / 64 * 8) % 32, in RGB565 and widened to 8 bits the way
the screen's PNGs are (the top bits repeated in the low ones)."""
import struct
import sys
import zlib

W, H = 320, 240


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def main():
    raw = bytearray()
    for y in range(H):
        raw.append(0)
        for x in range(W):
            r, g, b = x % 32, y % 64, (x // 32 + y // 64 * 8) % 32
            raw += bytes((r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
