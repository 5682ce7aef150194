#!/usr/bin/env python3
"""A damaged copy of a stored image for the in-VM compilation tests.

usage: truncate.py IN OUT    the first half of IN as OUT
"""
import sys


def truncate(source, out):
    with open(source, "rb") as f:
        data = f.read()
    with open(out, "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    truncate(sys.argv[1], sys.argv[2])
