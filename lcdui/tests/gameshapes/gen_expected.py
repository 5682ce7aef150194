#!/usr/bin/env python3
"""Writes gameshapes.expected: the pictures GameShapes.java must print, computed here from the
documented geometry of the game API and Graphics (where each transform, anchor, clip, translation
and layer puts each pixel), not from the engine.

usage: gen_expected.py > gameshapes.expected
"""

BG = "."
TOP, BOTTOM, VCENTER = 16, 32, 2
LEFT, RIGHT, HCENTER = 4, 8, 1
ANCHORS = [TOP | LEFT, TOP | HCENTER, TOP | RIGHT, VCENTER | LEFT, VCENTER | HCENTER, VCENTER | RIGHT,
           BOTTOM | LEFT, BOTTOM | HCENTER, BOTTOM | RIGHT]

# MIDP transform number -> (mirrored first, quarter turns clockwise after).
TRANSFORMS = {0: (False, 0), 5: (False, 1), 3: (False, 2), 6: (False, 3),
              2: (True, 0), 7: (True, 1), 1: (True, 2), 4: (True, 3)}


def rows_of(text):
    return [list(r) for r in text.split("|")]


class Canvas:
    """A w x h picture with a translation and a clip, as a Graphics of a mutable image."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BG] * w for _ in range(h)]
        self.tx = self.ty = 0
        self.clip = (0, 0, w, h)  # absolute left, top, right, bottom

    def translate(self, dx, dy):
        self.tx += dx
        self.ty += dy

    def set_clip(self, x, y, w, h):
        x += self.tx
        y += self.ty
        self.clip = (max(x, 0), max(y, 0), min(x + w, self.w), min(y + h, self.h))

    def put(self, x, y, c):
        """Pixel at translated (x, y), inside the clip only."""
        x += self.tx
        y += self.ty
        l, t, r, b = self.clip
        if l <= x < r and t <= y < b and c is not None:
            self.px[y][x] = c

    def show(self):
        return "|".join("".join(r) for r in self.px)


def transformed(pix, mirror, quarters):
    """The pixel rows mirrored left to right, then turned clockwise a quarter at a time."""
    if mirror:
        pix = [list(reversed(r)) for r in pix]
    for _ in range(quarters):
        h, w = len(pix), len(pix[0])
        # Clockwise: the new row y is the old column y read from the bottom up.
        pix = [[pix[h - 1 - x][y] for x in range(h)] for y in range(w)]
    return pix


def anchored(x, y, w, h, anchor):
    if anchor & HCENTER:
        x -= w // 2
    elif anchor & RIGHT:
        x -= w
    if anchor & VCENTER:
        y -= h // 2
    elif anchor & BOTTOM:
        y -= h
    return x, y


def blit(canvas, pix, x, y):
    for j, row in enumerate(pix):
        for i, c in enumerate(row):
            canvas.put(x + i, y + j, c)


def regions(out):
    src = rows_of("MMMM|MRGB|MKYC")
    region = [r[1:4] for r in src[1:3]]
    for t in range(8):
        pix = transformed(region, *TRANSFORMS[t])
        for a in ANCHORS:
            c = Canvas(10, 10)
            c.translate(1, 2)
            c.set_clip(0, -1, 7, 7)
            x, y = anchored(3, 3, len(pix[0]), len(pix), a)
            blit(c, pix, x, y)
            out.append("region %d anchor %d: %s" % (t, a, c.show()))
        out.append("image of region %d: %s" % (t, "|".join("".join(r) for r in pix)))


def rgb_rows(out):
    row = "RGBKYCMWopRGBKY"
    alpha = [0 if i in (3, 7) else 255 for i in range(len(row))]
    cases = [
        (0, 5, 1, 1, 5, 3, 1, 0, 0, 0, 0, 8, 6),
        (10, -5, 1, 1, 5, 3, 1, 0, 0, 0, 0, 8, 6),
        (12, -5, 0, 0, 3, 3, 0, 0, 0, 0, 0, 8, 6),
        (0, 5, -2, -1, 5, 3, 1, 0, 0, 0, 0, 8, 6),
        (0, 5, -1, -1, 5, 3, 1, 2, 2, 0, 0, 3, 2),
        (1, 3, 1, 1, 2, 4, 1, 0, 0, 0, 0, 8, 6),
        (2, 0, 0, 0, 3, 4, 1, 0, 0, 0, 0, 8, 6),
        (0, 100, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6),
        (14, -100, 1, 2, 1, 1, 0, 0, 0, 0, 0, 8, 6),
        (0, 5, 0, 0, 5, 4, 1, 0, 0, 0, 0, 8, 6),
        (4, -5, 0, 0, 5, 2, 1, 0, 0, 0, 0, 8, 6),
        (11, 5, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6),
        (-1, 5, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6),
        (0, 5, 50, 50, 5, 4, 1, 0, 0, 0, 0, 8, 6),
    ]
    for off, scan, x, y, w, h, process, tx, ty, cx, cy, cw, ch in cases:
        # The documented failure: any element the call would read lies outside the array,
        # whether or not the clip shows it.
        reads = [off + j * scan + i for j in range(h) for i in range(w)]
        if any(k < 0 or k >= len(row) for k in reads):
            result = "ArrayIndexOutOfBoundsException"
        else:
            c = Canvas(8, 6)
            c.translate(tx, ty)
            c.set_clip(cx, cy, cw, ch)
            for j in range(h):
                for i in range(w):
                    k = off + j * scan + i
                    c.put(x + i, y + j, None if process and alpha[k] == 0 else row[k])
            result = c.show()
        out.append("drawRGB %d %d %d,%d %dx%d: %s" % (off, scan, x, y, w, h, result))


TILES = "RGBB|GRBK|YCop|MWpo"


def tiles_of(text, tw, th):
    """Static tiles 1 up, row-major over the image, each as pixel rows."""
    img = rows_of(text)
    tiles = [None]
    for ty in range(0, len(img), th):
        for tx in range(0, len(img[0]), tw):
            tiles.append([r[tx:tx + tw] for r in img[ty:ty + th]])
    return tiles


def paint_layer(c, cells, animated, tiles, tw, th, lx, ly):
    for r, line in enumerate(cells):
        for col, t in enumerate(line):
            if t < 0:
                t = animated[-t]
            if t:
                blit(c, tiles[t], lx + col * tw, ly + r * th)


def paint_tiles(cells, animated, tiles, tw, th):
    c = Canvas(12, 10)
    c.translate(1, 0)
    c.set_clip(2, 1, 7, 6)
    paint_layer(c, cells, animated, tiles, tw, th, 1, 2)
    return c.show() + " clip 2,1 7x6"


def tiles(out):
    animated = [None, 3, 2]
    cells = [[1, 2, -1, 0], [0, 3, 4, -1], [-2, -1, 1, 2]]
    cells[0][3] = cells[1][3] = -2
    out.append("animated -1 -2, cell 3,1 -2")
    out.append("tiled: " + paint_tiles(cells, animated, tiles_of(TILES, 2, 2), 2, 2))
    animated[1] = 4
    out.append("tiled, -1 shows 4: " + paint_tiles(cells, animated, tiles_of(TILES, 2, 2), 2, 2))
    cells[0][0] = 5
    cells[2][2] = 6
    six = tiles_of(TILES + "|KKWW|KKWW", 2, 2)
    out.append("six tiles: %s animated 4 2" % paint_tiles(cells, animated, six, 2, 2))
    out.append("one-pixel tiles: 4x3 " + paint_tiles(cells, animated, tiles_of(TILES, 1, 1), 1, 1))


def layers(out):
    ground_cells = [[1] * 4 for _ in range(3)]
    ground_cells[1][1] = 4
    tiles = tiles_of(TILES, 2, 2)
    top = [["M", "M"], ["M", None]]
    other = [["B", "B"], ["B", "B"]]
    out.append("layers true true true")

    def world(c, order, x, y, view):
        """Layers painted back to front; world point (wx, wy) lands at (x + wx - vx, y + wy - vy)."""
        vx, vy, vw, vh = view
        c.translate(x - vx, y - vy)
        if vw is not None:
            l, t, r, b = c.clip
            vl, vt = vx + c.tx, vy + c.ty
            c.clip = (max(l, vl), max(t, vt), min(r, vl + vw), min(b, vt + vh))
        for kind in reversed(order):
            if kind == "ground":
                paint_layer(c, ground_cells, [None], tiles, 2, 2, 0, 0)
            elif kind == "top":
                blit(c, top, 3, 1)
            else:
                blit(c, other, 4, 2)

    c = Canvas(10, 8)
    c.translate(1, 1)
    c.set_clip(0, 0, 6, 5)
    world(c, ["top", "ground", "other"], 2, 1, (1, 1, 5, 4))
    out.append("view: %s translate 1,1 clip 0,0 6x5" % c.show())
    c = Canvas(10, 8)
    world(c, ["ground", "top", "other"], 0, 0, (1, 1, 5, 4))
    out.append("sprite behind: " + c.show())
    c = Canvas(10, 8)
    c.set_clip(1, 1, 8, 6)
    world(c, ["ground"], 2, 3, (0, 0, None, None))
    out.append("no view window: " + c.show())


FLIP_H, FLIP_V = 0x2000, 0x4000
MANIPULATIONS = [0, FLIP_H, FLIP_V, 90, 180, 270, FLIP_H | 90, FLIP_V | 90]


def manipulated(pix, m):
    """The direct-graphics manipulation: turned counter-clockwise by its angle, then flipped."""
    for _ in range((m & 0x1FFF) // 90):
        pix = transformed(pix, False, 3)
    if m & FLIP_H:
        pix = [list(reversed(r)) for r in pix]
    if m & FLIP_V:
        pix = list(reversed(pix))
    return pix


def manipulations(out):
    src = rows_of("RGB|KYC")
    for m in MANIPULATIONS:
        pix = manipulated(src, m)
        for a in (ANCHORS[0], ANCHORS[8], ANCHORS[4]):
            c = Canvas(8, 8)
            c.translate(1, 1)
            c.set_clip(0, 0, 6, 5)
            x, y = anchored(3, 3, len(pix[0]), len(pix), a)
            blit(c, pix, x, y)
            out.append("drawImage %d anchor %d: %s" % (m, a, c.show()))
        c = Canvas(8, 8)
        c.translate(1, 1)
        c.set_clip(0, 0, 6, 5)
        blit(c, pix, 4, 3)
        out.append("drawPixels %d: %s" % (m, c.show()))
        # 4-bit channels land in the top bits of RGB565's fields: 0xF reads back as 0xF0.
        for fmt, skip in ((444, False), (4444, True)):
            nibbles = manipulated(rows_of("rgK|Kyb"), m)
            if skip:
                nibbles = manipulated([["r", "g", None], ["K", "y", "b"]], m)
            c = Canvas(8, 8)
            c.translate(1, 1)
            c.set_clip(0, 0, 6, 5)
            blit(c, nibbles, 4, 3)
            out.append("drawPixels %d %d: %s" % (fmt, m, c.show()))


def shapes(out):
    # What must hold between two drawings: an arc's negative angle runs clockwise from its start,
    # and a sweep of 360 degrees or more is the whole ellipse.
    for line in ["fillArc 0 -90 against 270 90: same",
                 "fillArc 45 -180 against -135 180: same",
                 "fillArc 30 -400 against 0 360: same",
                 "fillArc 10 370 against 0 360: same",
                 "fillArc -10 20 against 350 20: same",
                 "fillArc 720 90 against 0 90: same",
                 "drawArc 0 -90 against 270 90: same",
                 "drawArc -45 450 against 0 360: same",
                 "drawArc 100 -720 against 0 360: same"]:
        out.append(line)
    # The lines joining a triangle's vertices belong to its fill (so one of no area is its line);
    # fills ignore the stroke style;
    # a dotted stroke draws some of the solid stroke's pixels.
    out.append("fillTriangle of collinear points against their line: same, of one point: 1 pixels")
    out.append("fillTriangle against its edges: within")
    out.append("dotted line against solid: within, gaps")
    out.append("dotted rect against solid: within, solid 58 pixels, dotted with gaps")
    out.append("dotted fillRect: %d pixels" % (17 * 12))
    c = Canvas(8, 6)
    c.translate(3, 2)
    c.set_clip(-1, -1, 4, 3)  # clipRect on the whole image's clip
    c.translate(-1, 0)
    for y in range(-10, 40):
        for x in range(-10, 40):
            c.put(x, y, "K")
    out.append("translate, clip, translate: %s clip 0,-1 4x3" % c.show())


def main():
    out = []
    regions(out)
    rgb_rows(out)
    tiles(out)
    layers(out)
    manipulations(out)
    shapes(out)
    out.append("exit status: 0")
    print("\n".join(out))


if __name__ == "__main__":
    main()
