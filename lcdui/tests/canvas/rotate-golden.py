#!/usr/bin/env python3
"""Writes OUT.png: RotateMIDlet's picture as a 320x240 screen shows it (the golden of
lcdui_rotate_midlet_at_start, made at build time).

usage: rotate-golden.py OUT.png

The picture is computed here from the MIDlet's colour rule, not taken from a run: red is
x % 32, green y % 64, blue (x / 32 + y / 64 * 8) % 32, in RGB565 and widened to 8 bits the way
the screen's PNGs are (the top bits repeated in the low ones)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "pictures"))
from png_file import write_rgb  # noqa: E402

W, H = 320, 240


def pixel(x, y):
    r, g, b = x % 32, y % 64, (x // 32 + y // 64 * 8) % 32
    return r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2


def main():
    write_rgb(sys.argv[1], [[pixel(x, y) for x in range(W)] for y in range(H)], 9)


if __name__ == "__main__":
    main()
