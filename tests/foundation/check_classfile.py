#!/usr/bin/env python3
"""Checks that ecj produced a device class file: version 45.3 and a StackMap attribute."""
import struct
import sys


def utf8_entries(data):
    """Returns (constant-pool index of each Utf8 entry by text, offset just past the pool)."""
    count = struct.unpack(">H", data[8:10])[0]
    pos, i, utf8 = 10, 1, {}
    sizes = {3: 4, 4: 4, 5: 8, 6: 8, 7: 2, 8: 2, 9: 4, 10: 4, 11: 4, 12: 4}
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack(">H", data[pos + 1:pos + 3])[0]
            utf8[data[pos + 3:pos + 3 + n].decode()] = i
            pos += 3 + n
        else:
            pos += 1 + sizes[tag]
            if tag in (5, 6):
                i += 1
        i += 1
    return utf8, pos


def main():
    data = open(sys.argv[1], "rb").read()
    assert data[:4] == b"\xca\xfe\xba\xbe", "bad magic"
    minor, major = struct.unpack(">HH", data[4:8])
    assert (major, minor) == (45, 3), "version %d.%d, expected 45.3" % (major, minor)
    utf8, _ = utf8_entries(data)
    assert "StackMap" in utf8, "no StackMap attribute name in the constant pool"
    names = {v: k for k, v in utf8.items()}
    code_attrs = []
    pos = _ + 6
    n_ifaces = struct.unpack(">H", data[pos:pos + 2])[0]
    pos += 2 + 2 * n_ifaces

    def attributes(pos):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        pos += 2
        found = []
        for _i in range(n):
            name, length = struct.unpack(">HI", data[pos:pos + 6])
            found.append((names.get(name), pos + 6, length))
            pos += 6 + length
        return found, pos

    for _table in ("fields", "methods"):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        pos += 2
        for _m in range(n):
            found, pos = attributes(pos + 6)
            for name, start, length in found:
                if name == "Code":
                    code_len = struct.unpack(">I", data[start + 4:start + 8])[0]
                    p2 = start + 8 + code_len
                    handlers = struct.unpack(">H", data[p2:p2 + 2])[0]
                    inner, _end = attributes(p2 + 2 + 8 * handlers)
                    code_attrs += [a[0] for a in inner]
    assert "StackMap" in code_attrs, "no Code attribute carries a StackMap"
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
