#!/usr/bin/env python3
"""Writes the decoder fixtures and their expected getRGB dumps.

Every PNG, GIF and WBMP here is encoded by this script from a known pixel array, so the expected
dump is that array (as the RGB565 display keeps it); JPEGs are made by cjpeg from such an array
and their expectation is djpeg's decoding of the same file. Usage: gen_image_fixtures.py OUT_DIR

OUT_DIR/manifest.txt holds one line per fixture: NAME FILE RESULT WIDTH HEIGHT, where RESULT is
ok, gaveup, malformed or toolarge; for ok, NAME.argb holds WIDTH * HEIGHT little-endian ARGB words.
An expected alpha of 0 means "transparent": its colour is not compared.
"""
import os
import random
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "pictures"))
from png_file import SIGNATURE, chunk, chunks, header  # noqa: E402

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
manifest = []


def shown(rgb):
    """The colour an RGB565 pixel shows, as getRGB reports it."""
    r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    return ((r >> 3) << 19) | ((g >> 2) << 10) | ((b >> 3) << 3)


def add(name, ext, data, result="ok", pixels=None, w=0, h=0):
    """pixels: rows of (rgb, alpha)."""
    with open(os.path.join(OUT, name + "." + ext), "wb") as f:
        f.write(data)
    if result == "ok":
        with open(os.path.join(OUT, name + ".argb"), "wb") as f:
            for row in pixels:
                for rgb, a in row:
                    f.write(struct.pack("<I", (a << 24) | (shown(rgb) if a else 0)))
    manifest.append("%s %s.%s %s %d %d" % (name, name, ext, result, w, h))


# ---------------------------------------------------------------- PNG

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filter_rows(rows, bpp):
    """Each row gets filter (index mod 5), so every filter is exercised."""
    out = b""
    prev = bytes(len(rows[0])) if rows else b""
    for i, row in enumerate(rows):
        f = i % 5
        enc = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][f]
            enc.append((v - pred) & 0xFF)
        out += bytes([f]) + bytes(enc)
        prev = row
    return out


def pack_samples(samples, depth):
    """One row of samples (ints) at depth bits, most significant first."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(w, h, depth, ctype, samples, interlace=0, extra=b"", plte=None, trns=None, split=False):
    """samples[y][x] is a tuple of channel values at full depth."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bpp = max(1, channels * depth // 8)

    def rows_of(xs, ys):
        return [pack_samples([v for x in xs for v in samples[y][x]], depth) for y in ys]

    if interlace:
        data = b""
        for cx, cy, sx, sy in ADAM7:
            xs, ys = list(range(cx, w, sx)), list(range(cy, h, sy))
            if xs and ys:
                data += filter_rows(rows_of(xs, ys), bpp)
    else:
        data = filter_rows(rows_of(range(w), range(h)), bpp)
    z = zlib.compress(data, 9)
    out = SIGNATURE + chunk(b"IHDR", header(w, h, depth, ctype, interlace))
    if plte is not None:
        out += chunk(b"PLTE", b"".join(struct.pack(">I", c)[1:] for c in plte))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += extra
    if split:
        out += chunk(b"IDAT", z[:7]) + chunk(b"IDAT", z[7:20]) + chunk(b"IDAT", z[20:])
    else:
        out += chunk(b"IDAT", z)
    return out + chunk(b"IEND", b"")


rnd = random.Random(19)
W, H = 13, 7


def grey_case(depth, interlace=0):
    maxv = (1 << depth) - 1
    samples = [[(rnd.randint(0, maxv),) for _ in range(W)] for _ in range(H)]
    level = lambda v: (v >> 8) if depth == 16 else (v * 255 // maxv)
    pixels = [[(level(s[0]) * 0x010101, 255) for s in row] for row in samples]
    return png(W, H, depth, 0, samples, interlace), pixels


for d in (1, 2, 4, 8, 16):
    data, px = grey_case(d)
    add("png_grey%d" % d, "png", data, pixels=px, w=W, h=H)
for d in (8, 16):
    m = (1 << d) - 1
    s = [[tuple(rnd.randint(0, m) for _ in range(3)) for _ in range(W)] for _ in range(H)]
    hi = lambda v: v >> 8 if d == 16 else v
    px = [[((hi(a) << 16) | (hi(b) << 8) | hi(c), 255) for a, b, c in row] for row in s]
    add("png_rgb%d" % d, "png", png(W, H, d, 2, s), pixels=px, w=W, h=H)
    s = [[(rnd.randint(0, m), rnd.choice([0, m, rnd.randint(0, m)])) for _ in range(W)] for _ in range(H)]
    px = [[(hi(g) * 0x010101, hi(a)) for g, a in row] for row in s]
    add("png_greyalpha%d" % d, "png", png(W, H, d, 4, s), pixels=px, w=W, h=H)
    s = [[tuple(rnd.randint(0, m) for _ in range(3)) + (rnd.choice([0, m, rnd.randint(0, m)]),) for _ in range(W)]
         for _ in range(H)]
    px = [[((hi(r) << 16) | (hi(g) << 8) | hi(b), hi(a)) for r, g, b, a in row] for row in s]
    add("png_rgba%d" % d, "png", png(W, H, d, 6, s), pixels=px, w=W, h=H)
    add("png_rgba%d_adam7" % d, "png", png(W, H, d, 6, s, interlace=1), pixels=px, w=W, h=H)
    add("png_rgba%d_split" % d, "png", png(W, H, d, 6, s, split=True), pixels=px, w=W, h=H)

# Palettes of well-separated colours (no two share an RGB565 value).
PALETTE = [((k * 37) & 0xFF) << 16 | ((k * 91) & 0xFF) << 8 | ((k * 53 + 17) & 0xFF) for k in range(256)]
assert len({shown(c) for c in PALETTE}) == 256
for d in (1, 2, 4, 8):
    n = 1 << d
    s = [[(rnd.randrange(n),) for _ in range(W)] for _ in range(H)]
    px = [[(PALETTE[i], 255) for (i,) in row] for row in s]
    add("png_palette%d" % d, "png", png(W, H, d, 3, s, plte=PALETTE[:n]), pixels=px, w=W, h=H)
    if d in (1, 4):
        add("png_palette%d_adam7" % d, "png", png(W, H, d, 3, s, interlace=1, plte=PALETTE[:n]), pixels=px, w=W, h=H)
for d in (1, 8):
    data, px = grey_case(d, interlace=1)
    add("png_grey%d_adam7" % d, "png", data, pixels=px, w=W, h=H)
add("png_adam7_1x1", "png", png(1, 1, 8, 2, [[(10, 200, 30)]], interlace=1), pixels=[[(0x0AC81E, 255)]], w=1, h=1)

# Palette with tRNS: key colour (alphas 0 and 255 only), and graded alpha (an alpha plane).
s = [[(rnd.randrange(16),) for _ in range(W)] for _ in range(H)]
alphas = [0, 255, 255, 0] + [255] * 4
px = [[(PALETTE[i], alphas[i] if i < len(alphas) else 255) for (i,) in row] for row in s]
add("png_palette_trns_key", "png", png(W, H, 4, 3, s, plte=PALETTE[:16], trns=bytes(alphas)), pixels=px, w=W, h=H)
alphas = [0, 128, 255, 64, 1, 254]
px = [[(PALETTE[i], alphas[i] if i < len(alphas) else 255) for (i,) in row] for row in s]
add("png_palette_trns_alpha", "png", png(W, H, 4, 3, s, plte=PALETTE[:16], trns=bytes(alphas)), pixels=px, w=W, h=H)
# The transparent entry 0 shares its RGB565 value with the opaque entry 1: entry 1 still shows.
clash = [0x102030, 0x112131] + PALETTE[2:4]
s = [[(x % 4,) for x in range(W)] for _ in range(H)]
px = [[(clash[i], 0 if i == 0 else 255) for (i,) in row] for row in s]
add("png_palette_trns_clash", "png", png(W, H, 2, 3, s, plte=clash, trns=b"\x00"), pixels=px, w=W, h=H)
# 16-bit RGB with tRNS (0x1234, 0x5678, 0x9ABC): the key colour 0x12569A.
s = [[(0x1234, 0x5678, 0x9ABC) if (x + y) % 3 == 0 else (0xFFFF, 0x8000, x * 0x1000) for x in range(W)]
     for y in range(H)]
px = [[(0x12569A, 0) if v[0] == 0x1234 else (0xFF8000 | (v[2] >> 8), 255) for v in row] for row in s]
add("png_rgb16_trns", "png", png(W, H, 16, 2, s, trns=struct.pack(">HHH", 0x1234, 0x5678, 0x9ABC)),
    pixels=px, w=W, h=H)
# Grey 8 with tRNS 100: neighbours 99 and 101 share its RGB565 value, so its entry is moved.
s = [[(100 if (x * y) % 4 == 1 else 90 + x,) for x in range(W)] for y in range(H)]
px = [[(v * 0x010101, 0 if v == 100 else 255) for (v,) in row] for row in s]
add("png_grey8_trns", "png", png(W, H, 8, 0, s, trns=b"\x00\x64"), pixels=px, w=W, h=H)

# Grey and grey-with-alpha images may carry a PLTE as a suggestion: it is ignored, the grey
# levels show as without it (also beside a grey tRNS). Own random numbers: the other fixtures
# stay as they were.
grey_rnd = random.Random(63)
for ctype, d in ((0, 4), (0, 8), (4, 8)):
    m = (1 << d) - 1
    s = [[(grey_rnd.randint(0, m),) + ((grey_rnd.choice([0, m, grey_rnd.randint(0, m)]),) if ctype == 4 else ())
          for _ in range(W)] for _ in range(H)]
    px = [[(v[0] * 255 // m * 0x010101, v[1] if ctype == 4 else 255) for v in row] for row in s]
    kind = "grey" if ctype == 0 else "greyalpha"
    for plte, tag in ((None, "without"), (PALETTE[:16], "with")):
        add("png_%s%d_%s_plte" % (kind, d, tag), "png", png(W, H, d, ctype, s, plte=plte), pixels=px, w=W, h=H)
s = [[(100 if (x * y) % 4 == 1 else 90 + x,) for x in range(W)] for y in range(H)]
px = [[(v * 0x010101, 0 if v == 100 else 255) for (v,) in row] for row in s]
add("png_grey8_plte_trns", "png", png(W, H, 8, 0, s, plte=PALETTE[:4], trns=b"\x00\x64"), pixels=px, w=W, h=H)

# Refusals and the CRC rule.
good = png(4, 3, 8, 2, [[(x * 60, y * 80, 7) for x in range(4)] for y in range(3)])
good_px = [[((x * 60) << 16 | (y * 80) << 8 | 7, 255) for x in range(4)] for y in range(3)]


def rebuild(parts, bad_crc=()):
    return SIGNATURE + b"".join(chunk(k, b, 0 if k in bad_crc else None) for k, b in parts)


pal_png = png(4, 3, 8, 3, [[(x,) for x in range(4)] for _ in range(3)], plte=PALETTE[:4])
pal_px = [[(PALETTE[x], 255) for x in range(4)] for _ in range(3)]
add("png_bad_crc_plte", "png", rebuild(chunks(pal_png), bad_crc=(b"PLTE",)), pixels=pal_px, w=4, h=3)
add("png_bad_crc_iend", "png", rebuild(chunks(good), bad_crc=(b"IEND",)), pixels=good_px, w=4, h=3)
add("png_bad_crc_idat", "png", rebuild(chunks(good), bad_crc=(b"IDAT",)), "malformed")
add("png_bad_crc_ihdr", "png", rebuild(chunks(good), bad_crc=(b"IHDR",)), "malformed")
add("png_truncated_before_iend", "png", good[:-12], "malformed")
add("png_truncated_in_idat", "png", good[:-20], "malformed")
add("png_signature_only", "png", good[:9], "malformed")
ch = chunks(good)
for depth in (0, 3, 32):
    add("png_depth%d" % depth, "png", rebuild([(b"IHDR", header(4, 3, depth))] + ch[1:]), "malformed")
add("png_width_40000", "png", rebuild([(b"IHDR", header(40000, 1))] + ch[1:]), "toolarge")
add("png_width_2pow31", "png", rebuild([(b"IHDR", header(0x80000001, 1))] + ch[1:]), "toolarge")
add("png_interlace_2", "png", rebuild([(b"IHDR", header(4, 3, interlace=2))] + ch[1:]), "malformed")
add("png_rgb_depth4", "png", rebuild([(b"IHDR", header(4, 3, depth=4))] + ch[1:]), "malformed")
# A chunk length near 2^32: as a signed or wrapped value it would look small.
huge = good[:33] + struct.pack(">I", 0xFFFFFFF4) + b"abcd" + good[41:]
add("png_chunk_length_huge", "png", huge, "malformed")
add("png_second_ihdr", "png", rebuild(ch[:1] + ch), "malformed")
add("png_palette_missing", "png", rebuild([c for c in chunks(pal_png) if c[0] != b"PLTE"]), "malformed")
pc = chunks(pal_png)
add("png_plte_after_idat", "png", rebuild([pc[0], pc[2], pc[1], pc[3]]), "malformed")
add("png_plte_length_770", "png", rebuild([pc[0], (b"PLTE", bytes(770))] + pc[2:]), "malformed")
add("png_plte_length_4", "png", rebuild([pc[0], (b"PLTE", bytes(4))] + pc[2:]), "malformed")
rgba = chunks(png(2, 2, 8, 6, [[(1, 2, 3, 4)] * 2] * 2))
add("png_trns_in_rgba", "png", rebuild([rgba[0], (b"tRNS", bytes(6))] + rgba[1:]), "malformed")
add("png_idat_garbage", "png", rebuild([ch[0], (b"IDAT", b"\x78\x9c\xff\xff\xff\xff"), ch[-1]]), "malformed")
add("png_iend_first", "png", rebuild([ch[-1]]), "malformed")
add("png_unknown_chunks", "png", rebuild([ch[0], (b"tEXt", b"a\0b"), (b"zzZz", b"x" * 9)] + ch[1:]),
    pixels=good_px, w=4, h=3)

# ---------------------------------------------------------------- GIF


def lzw(indices, min_size, clear_when_full=True):
    """LZW codes of the GIF standard, packed least-significant bit first into sub-blocks. The
    decoder widens its codes when its next free code reaches 2^width; the encoder tracks that."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(k,): k for k in range(clear)}
    nxt, width = clear + 2, min_size + 1
    codes = [(clear, width)]
    dec_next, dec_width, first = clear + 2, min_size + 1, True
    full = False

    def emit(code):
        nonlocal dec_next, dec_width, first
        codes.append((code, dec_width))
        if first:
            first = False
        else:
            if dec_next < 4096:
                dec_next += 1
            if dec_next == (1 << dec_width) and dec_width < 12:
                dec_width += 1

    cur = ()
    for px in indices:
        if cur + (px,) in table:
            cur = cur + (px,)
            continue
        emit(table[cur])
        if nxt < 4096:
            table[cur + (px,)] = nxt
            nxt += 1
        if nxt == 4096 and not full:
            if clear_when_full:
                emit(table[(px,)]) if False else None
                codes.append((clear, dec_width))
                table = {(k,): k for k in range(clear)}
                nxt, dec_next, dec_width, first = clear + 2, clear + 2, min_size + 1, True
            else:
                # The decoder keeps rewriting entry 4095 from now on: never use it.
                full = True
                table = {k: v for k, v in table.items() if v != 4095}
        cur = (px,)
    emit(table[cur])
    codes.append((end, dec_width))
    acc, n, out = 0, 0, bytearray()
    for code, w in codes:
        acc |= code << n
        n += w
        while n >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        out.append(acc & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\x00"


def gif(sw, sh, frames, version=b"89a", palette=None, extensions=b"", bg=0):
    """frames: (left, top, w, h, indices, interlaced, transparent index or None, local palette)."""
    out = b"GIF" + version + struct.pack("<HH", sw, sh)
    if palette:
        bits = max(0, (len(palette) - 1).bit_length() - 1)
        out += bytes([0x80 | 0x70 | bits, bg, 0])
        out += b"".join(struct.pack(">I", c)[1:] for c in palette)
        out += bytes(3 * ((2 << bits) - len(palette)))
    else:
        out += bytes([0x70, bg, 0])
    out += extensions
    for left, top, w, h, idx, inter, transp, local, *rest in frames:
        if transp is not None:
            out += b"\x21\xF9\x04" + bytes([1]) + b"\x05\x00" + bytes([transp]) + b"\x00"
        flags = 0x40 if inter else 0
        lbytes = b""
        if local:
            bits = max(0, (len(local) - 1).bit_length() - 1)
            flags |= 0x80 | bits
            lbytes = b"".join(struct.pack(">I", c)[1:] for c in local) + bytes(3 * ((2 << bits) - len(local)))
        order = list(range(h))
        if inter:
            order = list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2))
        stream = [idx[y * w + x] for y in order for x in range(w)]
        out += b"," + struct.pack("<HHHH", left, top, w, h) + bytes([flags]) + lbytes
        out += lzw(stream, rest[0] if rest else 8, rest[1] if len(rest) > 1 else True)
    return out + b";"


GP = PALETTE[:16]


def gif_pixels(sw, sh, frame, fill, fill_alpha, palette, transparent=None):
    left, top, w, h, idx = frame[:5]
    rows = []
    for y in range(sh):
        row = []
        for x in range(sw):
            i = fill
            if left <= x < left + w and top <= y < top + h:
                i = idx[(y - top) * w + (x - left)]
            a = 0 if (transparent is not None and i == transparent) else 255
            row.append((palette[i], a if i != fill or fill_alpha else a))
        rows.append(row)
    return rows


idx = [rnd.randrange(16) for _ in range(W * H)]
f = (0, 0, W, H, idx, False, None, None, 4)
add("gif_87a", "gif", gif(W, H, [f], b"87a", GP), pixels=gif_pixels(W, H, f, 0, True, GP), w=W, h=H)
add("gif_89a", "gif", gif(W, H, [f], b"89a", GP), pixels=gif_pixels(W, H, f, 0, True, GP), w=W, h=H)
fi = (0, 0, W, H, idx, True, None, None, 4)
add("gif_interlaced", "gif", gif(W, H, [fi], b"89a", GP), pixels=gif_pixels(W, H, fi, 0, True, GP), w=W, h=H)
ft = (0, 0, W, H, idx, False, 3, None, 4)
add("gif_transparent", "gif", gif(W, H, [ft], b"89a", GP), pixels=gif_pixels(W, H, ft, 3, True, GP, 3), w=W, h=H)
netscape = b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00" + b"\x21\xFE\x05hello\x00"
f2 = (0, 0, W, H, [15 - i for i in idx], False, None, None, 4)
add("gif_animated", "gif", gif(W, H, [f, f2], b"89a", GP, netscape), pixels=gif_pixels(W, H, f, 0, True, GP), w=W, h=H)
add("gif_trailer_only", "gif", gif(W, H, [], b"89a", GP), pixels=[[(0, 255)] * W for _ in range(H)], w=W, h=H)
# KwKwK: long runs make codes equal to the next free code.
runs = [1] * 40 + [2] * 30 + [1] * 7 + [3] * (W * H - 77)
fk = (0, 0, W, H, runs, False, None, None, 2)
add("gif_kwkwk", "gif", gif(W, H, [fk], b"89a", GP[:4]), pixels=gif_pixels(W, H, fk, 0, True, GP[:4]), w=W, h=H)
# The table filled to entry 4095: then a clear code, or (deferred clear) no clear at all.
big = [rnd.randrange(256) for _ in range(100 * 60)]
fb = (0, 0, 100, 60, big, False, None, None, 8)
add("gif_table_full_clear", "gif", gif(100, 60, [fb], b"89a", PALETTE), pixels=gif_pixels(100, 60, fb, 0, True, PALETTE),
    w=100, h=60)
fd = (0, 0, 100, 60, big, False, None, None, 8, False)
add("gif_table_full_deferred", "gif", gif(100, 60, [fd], b"89a", PALETTE),
    pixels=gif_pixels(100, 60, fd, 0, True, PALETTE), w=100, h=60)
# A first frame narrower than the screen, placed at its left/top; the rest shows the transparent
# index (or the background index without transparency).
fn = (5, 2, 6, 3, [rnd.randrange(16) for _ in range(18)], False, 9, None, 4)
add("gif_narrow_frame_transparent", "gif", gif(W, H, [fn], b"89a", GP),
    pixels=gif_pixels(W, H, fn, 9, False, GP, 9), w=W, h=H)
fn2 = (2, 1, 4, 5, [rnd.randrange(16) for _ in range(20)], False, None, GP[::-1], 4)
# With a local colour table the background index outside the frame reads that table too.
add("gif_narrow_frame_local", "gif", gif(W, H, [fn2], b"89a", GP, bg=6),
    pixels=gif_pixels(W, H, fn2, 6, True, GP[::-1]), w=W, h=H)
add("gif_bad_version", "gif", b"GIF88a" + gif(W, H, [f], b"89a", GP)[6:], "malformed")
add("gif_too_short", "gif", b"GIF89a\x01\x00\x01\x00\x00", "malformed")
add("gif_unknown_block", "gif", gif(W, H, [], b"89a", GP)[:-1] + b"#", "malformed")
add("gif_truncated_extension", "gif", gif(W, H, [], b"89a", GP)[:-1] + b"\x21\xF9\x04\x01", "malformed")
add("gif_gce_size_5", "gif", gif(W, H, [], b"89a", GP)[:-1] + b"\x21\xF9\x05\x01\x00\x00\x00\x00\x00;", "malformed")
add("gif_global_table_cut", "gif", gif(W, H, [f], b"89a", GP)[:13 + 20], "gaveup")
add("gif_frame_outside_screen", "gif", gif(W, H, [(8, 0, 6, 2, [0] * 12, False, None, None, 4)], b"89a", GP), "gaveup")
whole = gif(W, H, [f], b"89a", GP)
add("gif_data_cut", "gif", whole[:len(whole) - 30], "gaveup")
bad_code = gif(W, H, [], b"89a", GP)[:-1] + b",\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x1F\x00\x00;"
add("gif_code_past_table", "gif", bad_code, "gaveup")

# ---------------------------------------------------------------- WBMP


def mb(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def wbmp(w, h, bits):
    body = bytearray()
    for y in range(h):
        for x0 in range(0, w, 8):
            b = 0
            for k in range(8):
                if x0 + k < w and bits[y][x0 + k]:
                    b |= 0x80 >> k
            body.append(b)
    return b"\x00\x00" + mb(w) + mb(h) + bytes(body)


bits = [[rnd.randrange(2) for _ in range(10)] for _ in range(2)]
add("wbmp_10x2", "wbmp", wbmp(10, 2, bits), pixels=[[(0xFFFFFF if b else 0, 255) for b in r] for r in bits], w=10, h=2)
bits = [[(x * y) % 3 == 0 for x in range(200)] for y in range(3)]
add("wbmp_200x3", "wbmp", wbmp(200, 3, bits), pixels=[[(0xFFFFFF if b else 0, 255) for b in r] for r in bits], w=200, h=3)
add("wbmp_short_body", "wbmp", wbmp(10, 2, [[0] * 10] * 2)[:-1], "malformed")
add("wbmp_height_0", "wbmp", b"\x00\x00\x0A\x00", "gaveup")
add("wbmp_width_0", "wbmp", b"\x00\x00\x00\x05", "ok", pixels=[[]] * 5, w=0, h=5)
add("wbmp_width_40000", "wbmp", b"\x00\x00" + mb(40000) + mb(1) + bytes(5000), "toolarge")
add("wbmp_endless_integer", "wbmp", b"\x00\x00" + b"\xFF" * 8 + b"\x01\x01\x00", "malformed")

# ---------------------------------------------------------------- JPEG


def run(cmd, data, warnings_allowed=False):
    """djpeg ends with a non-zero status after a warning (premature end of data) but still writes
    the image."""
    p = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if p.returncode != 0 and not (warnings_allowed and p.stdout):
        raise SystemExit("%s failed with status %d" % (" ".join(cmd), p.returncode))
    return p.stdout


def ppm_pixels(ppm):
    """djpeg's P6 output, or P5 for a grey JPEG (the front end asks libjpeg for RGB: R = G = B)."""
    parts = ppm.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    body = parts[4]
    if parts[0] == b"P5":
        body = bytes(v for g in body[len(body) - w * h:] for v in (g, g, g))
    body = body[len(body) - w * h * 3:]
    return w, h, [[((body[3 * (y * w + x)] << 16) | (body[3 * (y * w + x) + 1] << 8) | body[3 * (y * w + x) + 2], 255)
                   for x in range(w)] for y in range(h)]


jw, jh = 37, 21
src = b"P6 %d %d 255\n" % (jw, jh) + bytes(
    v for y in range(jh) for x in range(jw) for v in ((x * 7) & 0xFF, (y * 12) & 0xFF, ((x + y) * 5) & 0xFF))
for name, opts in (("jpeg_baseline", []), ("jpeg_progressive", ["-progressive"]), ("jpeg_grey", ["-grayscale"])):
    data = run(["cjpeg", "-quality", "85"] + opts, src)
    w, h, px = ppm_pixels(run(["djpeg", "-ppm"], data))
    add(name, "jpg", data, pixels=px, w=w, h=h)
    if name == "jpeg_baseline":
        sos = data.index(b"\xFF\xDA")
        cut = data[:sos + (len(data) - sos) // 2]  # half way into the entropy data
        w, h, px = ppm_pixels(run(["djpeg", "-ppm"], cut, warnings_allowed=True))
        add("jpeg_truncated", "jpg", cut, pixels=px, w=w, h=h)
add("jpeg_header_only", "jpg", b"\xFF\xD8\xFF\xE0\x00", "malformed")
add("jpeg_garbage", "jpg", b"\xFF\xD8\xFF" + bytes(range(200)), "malformed")

# ---------------------------------------------------------------- dispatch
add("unknown_format", "bin", b"BM6\x00\x00\x00", "malformed")
add("two_bytes", "bin", b"\x00\x00", "malformed")

with open(os.path.join(OUT, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
