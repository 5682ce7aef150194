#!/usr/bin/env python3
"""Writes the goldens of the GameScreen MIDlet (game-screen.input) at 240x320 from what its steps
must show, not from a run: a full-screen GameCanvas flushed red whole, then blue only inside its
flushed regions (each cut to the buffer); then, after an Alert covered it, the buffer whole (blue)
with the green square drawn while nothing was flushed.

usage: game-screen-goldens.py OUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "pictures"))
from png_file import write_rgb  # noqa: E402

W, H = 240, 320
RED, GREEN, BLUE = (0xFF, 0, 0), (0, 0xFF, 0), (0, 0, 0xFF)  # full channels survive RGB565 whole


def picture(background, rects):
    rows = [[background] * W for _ in range(H)]
    for (x, y, w, h), colour in rects:
        for j in range(max(y, 0), min(y + h, H)):
            for i in range(max(x, 0), min(x + w, W)):
                rows[j][i] = colour
    return rows


def main():
    out = sys.argv[1]
    write_rgb(out + "/game-region-240x320.png",
              picture(RED, [((10, 20, 30, 40), BLUE), ((-5, 300, 10, 100), BLUE),
                            ((200, 310, 2 ** 31 - 1, 2 ** 31 - 1), BLUE)]), 9)
    write_rgb(out + "/game-back-240x320.png", picture(BLUE, [((100, 100, 20, 20), GREEN)]), 9)


if __name__ == "__main__":
    main()
