#!/usr/bin/env python3
"""Copies a JAR with one byte of an entry's data flipped (its CRC-32 then fails).

usage: damage_entry.py IN.jar ENTRY OUT.jar
"""
import struct
import sys
import zipfile


def main(source, entry, out):
    with open(source, "rb") as f:
        data = bytearray(f.read())
    info = zipfile.ZipFile(source).getinfo(entry)
    if info.file_size == 0:
        sys.exit("damage_entry: %s has no data to damage" % entry)
    name_length, extra_length = struct.unpack("<HH", data[info.header_offset + 26:info.header_offset + 30])
    data[info.header_offset + 30 + name_length + extra_length] ^= 0xFF
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
