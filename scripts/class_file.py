"""The one reader of compiled class files for the build's Python tools (scripts/natives.py, the
record checks of classlib/tests/class_records.py): the class, its superclass, its access flags and
its members, nothing of the code."""
import struct


def read_class(data):
    """(class, superclass, access flags, fields, methods) of one class file; members as
    (flags, name, descriptor). ValueError on a constant-pool tag no class file of ours holds."""
    count = struct.unpack(">H", data[8:10])[0]
    utf8 = {}
    classes = {}
    pos, i = 10, 1
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack(">H", data[pos + 1:pos + 3])[0]
            utf8[i] = data[pos + 3:pos + 3 + n].decode("utf-8", "replace")
            pos += 3 + n
        elif tag == 7:
            classes[i] = struct.unpack(">H", data[pos + 1:pos + 3])[0]
            pos += 3
        elif tag in (3, 4, 9, 10, 11, 12):
            pos += 5
        elif tag in (5, 6):  # a long or a double takes two entries
            pos += 9
            i += 1
        elif tag in (8, 16):
            pos += 3
        elif tag == 15:
            pos += 4
        else:
            raise ValueError("constant tag %d" % tag)
        i += 1
    access, this, super_index = struct.unpack(">HHH", data[pos:pos + 6])
    owner = utf8[classes[this]]
    superclass = utf8[classes[super_index]] if super_index else None
    pos += 6
    pos += 2 + 2 * struct.unpack(">H", data[pos:pos + 2])[0]
    members = []
    for _ in range(2):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        pos += 2
        found = []
        for _ in range(n):
            flags, name, desc, attrs = struct.unpack(">HHHH", data[pos:pos + 8])
            pos += 8
            for _ in range(attrs):
                pos += 6 + struct.unpack(">I", data[pos + 2:pos + 6])[0]
            found.append((flags, utf8[name], utf8[desc]))
        members.append(found)
    return owner, superclass, access, members[0], members[1]
