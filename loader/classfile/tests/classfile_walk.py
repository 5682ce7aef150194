"""A small class-file walker for fixture generators: records where every part of a class lies."""
import struct

U2 = struct.Struct(">H")
U4 = struct.Struct(">I")
SIZES = {3: 4, 4: 4, 5: 8, 6: 8, 7: 2, 8: 2, 9: 4, 10: 4, 11: 4, 12: 4}


def u2(data, off):
    return U2.unpack_from(data, off)[0]


def u4(data, off):
    return U4.unpack_from(data, off)[0]


class Attribute:
    def __init__(self, cf, off):
        self.offset = off
        self.name_index = u2(cf.data, off)
        self.name = cf.utf8.get(self.name_index)
        self.length = u4(cf.data, off + 2)
        self.start = off + 6
        self.end = self.start + self.length
        self.children = []
        if self.name == "Code":
            d, p = cf.data, self.start
            self.max_stack_offset, self.max_locals_offset, self.code_length_offset = p, p + 2, p + 4
            self.max_locals = u2(d, p + 2)
            self.code_length = u4(d, p + 4)
            self.code_offset = p + 8
            p = self.code_offset + self.code_length
            self.handler_count_offset = p
            self.handlers = [p + 2 + 8 * k for k in range(u2(d, p))]
            p += 2 + 8 * len(self.handlers)
            self.children, _ = cf.attributes(p)
        if self.name == "StackMap":
            self.frames = u2(cf.data, self.start)


class Member:
    def __init__(self, cf, off):
        d = cf.data
        self.offset = off
        self.access = u2(d, off)
        self.name_index, self.descriptor_index = u2(d, off + 2), u2(d, off + 4)
        self.name = cf.utf8[self.name_index]
        self.descriptor = cf.utf8[self.descriptor_index]
        self.attributes, self.end = cf.attributes(off + 6)

    def attribute(self, name):
        return next((a for a in self.attributes if a.name == name), None)


class ClassFile:
    def __init__(self, data):
        self.data = bytes(data)
        d = self.data
        self.count = u2(d, 8)
        self.entries = {}  # index -> (tag, offset of the tag byte)
        self.utf8 = {}
        p, i = 10, 1
        while i < self.count:
            tag = d[p]
            self.entries[i] = (tag, p)
            if tag == 1:
                n = u2(d, p + 1)
                self.utf8[i] = d[p + 3:p + 3 + n].decode("utf-8", "replace")
                p += 3 + n
            else:
                p += 1 + SIZES[tag]
            i += 2 if tag in (5, 6) else 1
        self.pool_end = p
        self.access_offset = p
        self.access = u2(d, p)
        self.this_offset, self.super_offset = p + 2, p + 4
        self.interfaces_offset = p + 6
        p += 8 + 2 * u2(d, p + 6)
        self.fields_offset = p
        self.fields, p = self.members(p)
        self.methods_offset = p
        self.methods, p = self.members(p)
        self.class_attributes, p = self.attributes(p)
        assert p == len(d), "trailing bytes"

    def members(self, p):
        out = []
        for _ in range(u2(self.data, p)):
            m = Member(self, p + 2 if not out else out[-1].end)
            out.append(m)
        return out, (out[-1].end if out else p + 2)

    def attributes(self, p):
        out = []
        n = u2(self.data, p)
        p += 2
        for _ in range(n):
            a = Attribute(self, p)
            out.append(a)
            p = a.end
        return out, p

    def index_of(self, tag, pred=lambda off: True):
        return [i for i, (t, off) in sorted(self.entries.items()) if t == tag and pred(off)]

    def utf8_index(self, text):
        return next(i for i, t in sorted(self.utf8.items()) if t == text)

    def name(self):
        tag, off = self.entries[u2(self.data, self.this_offset)]
        return self.utf8[u2(self.data, off + 1)].replace("/", ".")


def put_u1(data, off, v):
    return data[:off] + bytes([v & 0xFF]) + data[off + 1:]


def put_u2(data, off, v):
    return data[:off] + U2.pack(v & 0xFFFF) + data[off + 2:]


def put_u4(data, off, v):
    return data[:off] + U4.pack(v & 0xFFFFFFFF) + data[off + 4:]


def add_constant(cf, entry_bytes):
    """Appends a constant-pool entry; returns (new data, its index). Offsets after the pool move."""
    d = cf.data
    d = put_u2(d, 8, cf.count + 1)
    return d[:cf.pool_end] + entry_bytes + d[cf.pool_end:], cf.count


def add_utf8(cf, text_bytes):
    return add_constant(cf, bytes([1]) + U2.pack(len(text_bytes)) + text_bytes)


def shift(off, cf, added):
    """Offset of a part after the pool once `added` bytes were inserted at the pool end."""
    return off + added if off >= cf.pool_end else off
