#!/usr/bin/env python3
"""Copies a JAR with entries damaged: one byte of an entry's data flipped (its CRC-32 or its
inflation then fails), or an entry's size in the central directory made huge.

usage: damage_entry.py IN.jar OUT.jar [data:ENTRY | size:ENTRY]...
"""
import struct
import sys
import zipfile

HUGE_SIZE = 0x7FFFFFF0
CENTRAL_HEADER = b"PK\x01\x02"


def flip_data(data, info):
    if info.file_size == 0:
        sys.exit("damage_entry: %s has no data to damage" % info.filename)
    name_length, extra_length = struct.unpack("<HH", data[info.header_offset + 26:info.header_offset + 30])
    data[info.header_offset + 30 + name_length + extra_length] ^= 0xFF


def huge_size(data, info):
    name = info.filename.encode("utf-8")
    at = data.find(CENTRAL_HEADER)
    while at >= 0:
        name_length = struct.unpack("<H", data[at + 28:at + 30])[0]
        if data[at + 46:at + 46 + name_length] == name:
            data[at + 24:at + 28] = struct.pack("<I", HUGE_SIZE)
            return
        at = data.find(CENTRAL_HEADER, at + 1)
    sys.exit("damage_entry: no directory header of " + info.filename)


def main(source, out, damages):
    with open(source, "rb") as f:
        data = bytearray(f.read())
    archive = zipfile.ZipFile(source)
    for damage in damages:
        kind, _, entry = damage.partition(":")
        {"data": flip_data, "size": huge_size}[kind](data, archive.getinfo(entry))
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
