"""An installed suite's stored code image (".obj") taken apart and put back together by the tests:
the 28-byte header (its last word the tail's offset), the raw deflate body of batches (int S, an
S-byte relocation block, int n, then n pages of int L and L bytes), the tail, and the seal after
them (the suite's storage name, its length, the archive's CRC-32, the CRC-32 of every byte
before it, the mark 0x5EA1ED01)."""
import struct
import zlib

SEAL_MARK = 0x5EA1ED01
HEADER_BYTES = 28


def word(data, at):
    return struct.unpack(">I", bytes(data[at:at + 4]))[0]


def unseal(data):
    """(image, storage name, archive digest) of a sealed file."""
    assert word(data, len(data) - 4) == SEAL_MARK, "not sealed"
    length = word(data, len(data) - 16)
    image = data[:len(data) - 16 - length]
    return image, data[len(image):len(image) + length], word(data, len(data) - 12)


def seal(image, name, archive):
    """The image sealed for the storage name and archive digest, as the installer seals it."""
    head = image + name + struct.pack(">II", len(name), archive)
    return head + struct.pack(">II", zlib.crc32(head), SEAL_MARK)


def tail_offset(image):
    return word(image, 24)


def body(image):
    """The inflated body."""
    return bytearray(zlib.decompress(image[HEADER_BYTES:tail_offset(image)], -15))


def with_body(image, inflated):
    """The image with another inflated body, deflated again (the tail's offset follows)."""
    c = zlib.compressobj(3, zlib.DEFLATED, -14, 7)
    packed = c.compress(bytes(inflated)) + c.flush()
    return image[:24] + struct.pack(">I", HEADER_BYTES + len(packed)) + packed + image[tail_offset(image):]


def first_page_at(inflated):
    """Where the first page's bytes start in the inflated body."""
    return 4 + word(inflated, 0) + 4 + 4


def first_relocation_at(inflated):
    """Where the value of the first record of the first relocation table that has one starts."""
    at = 4
    for _ in range(4):
        count = word(inflated, at)
        if count:
            return at + 4
        at += 4
    raise AssertionError("no relocation")
