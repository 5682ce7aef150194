"""PNG files for the test scripts: the one writer and reader they share.

Writing: chunk() frames a chunk (with its CRC, or a given wrong one for a damaged file), header()
is an IHDR body, rgb() a whole 8-bit RGB picture whose rows are all unfiltered, and write_rgb()
puts one in a file. The goldens these make must stay byte for byte what they are, so the deflate
level is the caller's (zlib's default unless given).

Reading: chunks() lists a file's chunks up to IEND; read_rgb() decodes an 8-bit RGB or RGBA
picture, not interlaced, with any row filter (the system's screen shots, the window's saved
frames and the goldens), dropping alpha. A file these cannot read raises ValueError with the
reason.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Colour types of the IHDR chunk.
GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6


def chunk(kind, body, crc=None):
    """kind and body framed as a chunk: the body's length, and the CRC of both unless crc is given."""
    crc = zlib.crc32(kind + body) if crc is None else crc
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc & 0xFFFFFFFF)


def header(width, height, depth=8, colour=RGB, interlace=0):
    """An IHDR chunk's body (deflate compression, adaptive filtering)."""
    return struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)


def rgb(rows, level=-1):
    """The PNG of rows of (r, g, b) values, 8 bits a sample, each row with filter 0 and the
    pixel data deflated at level."""
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (SIGNATURE + chunk(b"IHDR", header(len(rows[0]), len(rows)))
            + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


def write_rgb(path, rows, level=-1):
    """Writes rgb(rows, level) to path."""
    with open(path, "wb") as f:
        f.write(rgb(rows, level))


def chunks(data, check=False):
    """The (kind, body) pairs of a PNG file's bytes, up to IEND. With check, a chunk cut short or
    with a wrong CRC, or a file without IEND, raises ValueError."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    pos, out = 8, []
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("a chunk's length and type cut short")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if check:
            if len(body) != length or pos + 12 + length > len(data):
                raise ValueError("the %s chunk cut short" % kind.decode("latin-1"))
            (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
            if crc != zlib.crc32(kind + body):
                raise ValueError("the %s chunk's CRC is wrong" % kind.decode("latin-1"))
        out.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            return out
    if check:
        raise ValueError("no IEND chunk")
    return out


def read_rgb(path):
    """(width, height, rows) of the 8-bit RGB or RGBA PNG at path, each row the bytes r, g, b of
    its pixels."""
    with open(path, "rb") as f:
        data = f.read()
    width = height = bpp = None
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            if len(body) != 13:
                raise ValueError("%s: an IHDR of %d bytes" % (path, len(body)))
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            if depth != 8 or colour not in (RGB, RGBA) or interlace:
                raise ValueError("%s: a PNG of depth %d, colour type %d, interlace %d" % (path, depth, colour, interlace))
            bpp = 3 if colour == RGB else 4
        elif kind == b"IDAT":
            idat += body
    if bpp is None:
        raise ValueError(path + ": a PNG without IHDR")
    raw = zlib.decompress(idat)
    stride = width * bpp
    if len(raw) < height * (stride + 1):
        raise ValueError("%s: %d bytes of pixel data for %dx%d" % (path, len(raw), width, height))
    rows, prev = [], bytes(stride)
    for y in range(height):
        at = y * (stride + 1)
        line = unfiltered(raw[at], bytearray(raw[at + 1:at + 1 + stride]), prev, bpp)
        rows.append(bytes(line) if bpp == 3 else b"".join(line[x:x + 3] for x in range(0, stride, 4)))
        prev = line
    return width, height, rows


def unfiltered(kind, line, prev, bpp):
    """line (a bytearray) with its row filter undone in place, given the previous row prev."""
    if kind == 0:
        return line
    if kind > 4:
        raise ValueError("row filter %d" % kind)
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        if kind == 1:
            line[i] = (line[i] + a) & 255
        elif kind == 2:
            line[i] = (line[i] + b) & 255
        elif kind == 3:
            line[i] = (line[i] + (a + b) // 2) & 255
        else:
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    return line
