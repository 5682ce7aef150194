#!/usr/bin/env python3
"""Writes the e-book suite's resources into OUT_DIR: book.txt, 2 MB of numbered UTF-8 lines, and
dict.bin, a dictionary of 20,000 sorted words as a big-endian count and then one 32-byte record
a word (the word as DataOutputStream.writeUTF writes it, then zeros).

    make_book.py OUT_DIR
"""
import os
import struct
import sys

BOOK_BYTES = 2 * 1024 * 1024
LINE = "Es war einmal ein K\u00f6nig \u2013 er las \u6771\u4eac und B\u00fccher."
RECORD = 32


def book():
    parts, size, i = [], 0, 0
    while size < BOOK_BYTES:
        line = ("%d %s\n" % (i, LINE)).encode("utf-8")
        parts.append(line)
        size += len(line)
        i += 1
    return b"".join(parts)


def dictionary():
    words = sorted(["abacus", "mango", "zebra", "\u00e4rger"] + ["word%05d" % i for i in range(19996)],
                   key=lambda w: w.encode("utf-16-be"))  # String.compareTo's order
    out = [struct.pack(">i", len(words))]
    for w in words:
        data = w.encode("utf-8")
        record = struct.pack(">H", len(data)) + data
        out.append(record + b"\0" * (RECORD - len(record)))
    return b"".join(out)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("book.txt", book()), ("dict.bin", dictionary())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
