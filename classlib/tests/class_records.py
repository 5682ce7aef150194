#!/usr/bin/env python3
"""Reading compiled classes and C++ record declarations for the record checks written in Python
(graphics/tests/records_check.py). The class library's records are checked at build time against
the class definer's layouts instead (classlib/tests/java_layout_test.cpp).

Instance fields are laid out in declaration order, each at the running size rounded up to its
own size.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from class_file import read_class  # noqa: E402,F401  (the one class-file reader; callers use cc.read_class)

SIZES = {"Z": 1, "B": 1, "C": 2, "S": 2, "I": 4, "F": 4, "J": 8, "D": 8}
C_SIZES = {"uint8_t": 1, "int8_t": 1, "uint16_t": 2, "int16_t": 2, "uint32_t": 4, "int32_t": 4}


ACC_PRIVATE, ACC_STATIC, ACC_FINAL = 0x2, 0x8, 0x10


def layout(fields):
    size, out = 12, []
    for flags, name, desc in fields:
        if flags & ACC_STATIC:
            continue
        width = SIZES.get(desc, 4)
        size = (size + width - 1) // width * width
        out.append((size, desc))
        size += width
    return out, size


def c_record(path, struct):
    """(offset, width, marked R) of every field of a C++ struct after its ObjectHeader (arrays
    one entry per element), and its size; natural alignment as the target compiler lays it out."""
    with open(path, encoding="utf-8") as fh:
        text = fh.read()
    body = re.search(r"^struct %s \{\n(.*?)^\};" % struct, text, flags=re.M | re.S).group(1)
    out, offset = [], 0
    for line in body.splitlines():
        m = re.match(r"\s*(\w+) (\w+)(?:\[(\d+)\])?;(.*)", line)
        if not m:
            continue
        ctype, _, count, comment = m.groups()
        if ctype == "ObjectHeader":
            offset = 12
            continue
        width = C_SIZES[ctype]
        offset = (offset + width - 1) // width * width
        for _ in range(int(count or 1)):
            out.append((offset, width, re.search(r"\+\d+ R\b|// R\b", comment) is not None))
            offset += width
    return out, (offset + 3) // 4 * 4


def java_record(fields):
    """(offset, width, is reference) of the instance fields, and the instance size."""
    got, size = layout(fields)
    return [(o, SIZES.get(d, 4), d[0] in "L[") for o, d in got], size
