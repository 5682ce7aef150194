#!/usr/bin/env python3
"""Raw deflate between the VM's streams and the host's zlib, both ways.

usage: zlib_interop.py --emulator EMU [--stress] -- VM_EXECUTABLE

Writes an archive of stored entries "plain-N" (test data of N bytes) and "raw-N" (the host's
raw deflate of it, at levels 1, 6 and 9 in turn), runs the ZlibInterop program on the VM over it
and checks its report: every raw-N inflated to plain-N, the CRC-32 equal to zlib's, and the
VM's deflated output inflating (as raw deflate, no header) to plain-N with the host's zlib.
"""
import argparse
import os
import random
import sys
import tempfile
import zipfile
import zlib
import importlib.util


SIZES = [0, 1, 255, 256, 257, 65536]


def load_output_check():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "vm-output-check.py")
    spec = importlib.util.spec_from_file_location("vm_output_check", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_data(size):
    """Text-like runs mixed with random bytes: both the matcher and the literal coder work."""
    rng = random.Random(size)
    words = [b"mivo", b"deflate", b"window", b"\x00\x01\x02", b"\xff" * 7, b"zlib "]
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.6:
            out += rng.choice(words)
        else:
            out += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40)))
    return bytes(out[:size])


def raw_deflate(data, level):
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emulator", default="")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    check = load_output_check()
    problems = []
    with tempfile.TemporaryDirectory(prefix="mivo-zlib-") as work:
        archive = os.path.join(work, "fixtures.zip")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as z:
            for i, size in enumerate(SIZES):
                data = test_data(size)
                z.writestr("plain-%d" % size, data)
                z.writestr("raw-%d" % size, raw_deflate(data, (1, 6, 9)[i % 3]))
        command = ([a.emulator] if a.emulator else []) + a.command + [archive] + [str(s) for s in SIZES]
        console, log, status = check.run_vm(command, 300)
    if status != 0:
        problems.append("VM exit status %d" % status)
    deflated = {}
    seen = set()
    for line in console:
        kind, _, rest = line.partition(" ")
        size_text, _, value = rest.partition(": ")
        if kind not in ("inflate", "crc32", "deflate") or not size_text.isdigit():
            problems.append("unexpected line: %r" % line[:100])
            continue
        size = int(size_text)
        seen.add((kind, size))
        if kind == "inflate" and value != "same":
            problems.append("raw-%d inflated on the VM: %s" % (size, value))
        elif kind == "crc32" and int(value, 16) != zlib.crc32(test_data(size)):
            problems.append("crc32 of plain-%d: VM %s, zlib %08x" % (size, value, zlib.crc32(test_data(size))))
        elif kind == "deflate":
            deflated[size] = deflated.get(size, "") + value
    for size in SIZES:
        for kind in ("inflate", "crc32", "deflate"):
            if (kind, size) not in seen:
                problems.append("no %s line for size %d" % (kind, size))
        if size in deflated:
            try:
                d = zlib.decompressobj(-15)
                back = d.decompress(bytes.fromhex(deflated[size])) + d.flush()
                if not d.eof:
                    problems.append("the VM's deflate of %d bytes has no final block" % size)
                if back != test_data(size):
                    problems.append("the VM's deflate of %d bytes inflates to %d other bytes" % (size, len(back)))
            except zlib.error as e:
                problems.append("the VM's deflate of %d bytes: zlib says %s" % (size, e))
    for p in problems:
        print(p)
    if problems:
        print("\n".join(log[-20:]))
    print("%d sizes both ways, %d problems" % (len(SIZES), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
