#!/usr/bin/env python3
"""Generates the ZIP reader's test archives into OUT_DIR (run at build time; nothing is checked in).

payload/ holds the files that the tool-made archives (jar, zip, Python's zipfile) pack; the
hand-built archives cover the format's variants: comments of 0, 100 and 65535 bytes, data
descriptors, a bad CRC, an end record too far back, the rewrite's store decisions and a deflated
entry whose compressed size is 0.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib


def raw_deflate(data, level=6):
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def build_zip(entries, comment=b"", descriptor=False, trailing=b"", crc_delta=0):
    """entries: (name, data, method[, compressed override]). Returns the archive bytes."""
    body = bytearray()
    central = bytearray()
    for entry in entries:
        name, data, method = entry[:3]
        name = name.encode("utf-8") if isinstance(name, str) else name
        packed = entry[3] if len(entry) > 3 else (data if method == 0 else raw_deflate(data))
        crc = (zlib.crc32(data) + crc_delta) & 0xFFFFFFFF
        flags = 0x0808 if descriptor else 0x0800
        offset = len(body)
        local_crc, local_csize, local_size = (0, 0, 0) if descriptor else (crc, len(packed), len(data))
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0, 0x21,
                            local_crc, local_csize, local_size, len(name), 0)
        body += name + packed
        if descriptor:
            body += struct.pack("<IIII", 0x08074B50, crc, len(packed), len(data))
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, 0, 0x21,
                               crc, len(packed), len(data), len(name), 0, 0, 0, 0, 0, offset)
        central += name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(body), len(comment))
    return bytes(body + central + end + comment + trailing)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_payload(root, rng):
    files = {
        "hello.txt": b"Hello, archive!\n",
        "empty.txt": b"",
        "data/repeat.bin": b"abcdefgh" * 2500,
        "data/random.bin": bytes(rng.getrandbits(8) for _ in range(6000)),
        "com/example/App.class": bytes([0xCA, 0xFE, 0xBA, 0xBE]) + b"\x00" * 60,
        "com/example/Util.class": bytes([0xCA, 0xFE, 0xBA, 0xBE]) + bytes(range(200)),
        "icon.png": bytes(rng.getrandbits(8) for _ in range(300)),
    }
    for name, data in files.items():
        write(os.path.join(root, name), data)
    return files


def low_gain(rng, size=2000):
    """size bytes whose raw deflate saves a little over 0 and under 5 percent."""
    noise = bytes(rng.getrandbits(8) for _ in range(size))
    for zeros in range(10, size, 10):
        data = noise[: size - zeros] + b"\x00" * zeros
        packed = raw_deflate(data)
        saved = (len(data) - len(packed)) * 100 // len(packed)
        if 1 <= saved < 4:
            return data
    raise SystemExit("no low-gain resource found")


def main(out):
    rng = random.Random(1234)
    shutil.rmtree(out, ignore_errors=True)
    payload = os.path.join(out, "payload")
    files = make_payload(payload, rng)
    names = sorted(files)

    def tool(*cmd, cwd=payload):
        subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL)

    tool("jar", "cf", os.path.join(out, "tool-jar.jar"), ".")
    tool("jar", "cf0", os.path.join(out, "tool-jar-stored.jar"), ".")
    tool("zip", "-q", "-X", "-r", os.path.join(out, "tool-zip.zip"), ".")
    tool("zip", "-q", "-X", "-0", "-r", os.path.join(out, "tool-zip-stored.zip"), ".")
    with zipfile.ZipFile(os.path.join(out, "tool-python.zip"), "w") as z:
        for i, name in enumerate(names):
            z.write(os.path.join(payload, name), name,
                    zipfile.ZIP_STORED if i % 2 else zipfile.ZIP_DEFLATED)
        z.comment = b"written by zipfile"

    text = b"The same content, stored and deflated. " * 40
    pair = [("stored.txt", text, 0), ("deflated.txt", text, 8), ("Unicode-\u00e9\u20ac\U0001F600.txt", b"x", 0)]
    write(os.path.join(out, "comment-0.zip"), build_zip(pair))
    write(os.path.join(out, "comment-100.zip"), build_zip(pair, comment=b"c" * 100))
    write(os.path.join(out, "comment-65535.zip"), build_zip(pair, comment=b"c" * 65535))
    write(os.path.join(out, "descriptor.zip"), build_zip(pair, descriptor=True))
    write(os.path.join(out, "bad-crc.zip"), build_zip(pair[:2], crc_delta=1))
    # A valid archive followed by more than 64 KB: its end record lies beyond the search.
    write(os.path.join(out, "end-too-far.zip"), build_zip(pair, trailing=b"\x00" * 65600))

    resources = [
        ("com/example/App.class", files["com/example/App.class"], 8),
        ("com/example/Util.class", files["com/example/Util.class"], 0),
        ("low-gain.bin", low_gain(rng), 8),
        ("high-gain.bin", bytes(rng.getrandbits(8) for _ in range(1000)) + b"\x00" * 1000, 8),
        ("big.bin", bytes(rng.getrandbits(8) for _ in range(2 * 1024 * 1024)), 8),
        ("dir/note.txt", b"kept as it is\n", 0),
    ]
    write(os.path.join(out, "resources.zip"), build_zip(resources))
    # A deflated entry whose compressed size is 0, beside a sound one.
    write(os.path.join(out, "zero-compressed.zip"),
          build_zip([("zero.bin", b"hello", 8, b""), ("fine.txt", b"fine", 8)]))


if __name__ == "__main__":
    main(sys.argv[1])
