#!/usr/bin/env python3
"""Compile a tree of Java sources with javac and rewrite the class files for the device.

usage: javac-cldc.py --javac JAVAC --out DIR --bootclasspath PATH SRC_DIR...

Suites reach the device from javac as well as from ecj, and the two give loops, conditions and
switches different shapes. javac no longer writes the class files the device reads (version
45.3 to 48 with CLDC `StackMap` attributes), so the sources are compiled for Java 8 and each
class file is rewritten: version 48.0, and every method's `StackMapTable` expanded into the
`StackMap` of full frames the verifier reads (the same verification types; a long or double is
one item in both). The code itself is javac's, byte for byte. The sources may use nothing Java 8
compiles through classes a CLDC library lacks (string concatenation, lambdas, assertions).

Clears DIR first; prints javac's messages and fails with its status, or with the reason a class
file could not be rewritten.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys

TARGET_VERSION = (48, 0)  # (major, minor): the newest the device's class-file parser takes

# Verification type tags shared by StackMapTable and StackMap; these two carry a u2 operand.
ITEM_OBJECT, ITEM_UNINITIALIZED = 7, 8


class Reader:
    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def u1(self):
        self.at += 1
        return self.data[self.at - 1]

    def u2(self):
        self.at += 2
        return struct.unpack_from(">H", self.data, self.at - 2)[0]

    def u4(self):
        self.at += 4
        return struct.unpack_from(">I", self.data, self.at - 4)[0]

    def take(self, n):
        self.at += n
        return self.data[self.at - n:self.at]


def read_item(r):
    tag = r.u1()
    return (tag, r.u2()) if tag in (ITEM_OBJECT, ITEM_UNINITIALIZED) else (tag,)


def item_bytes(item):
    return struct.pack(">BH", *item) if len(item) == 2 else struct.pack(">B", item[0])


def descriptor_items(descriptor, static, constructor, this_class, pool_class_index):
    """The locals of a method's implicit first frame, as verification items."""
    items = []
    if not static:
        items.append((6,) if constructor else (ITEM_OBJECT, this_class))
    at = 1
    while descriptor[at] != ")":
        c = descriptor[at]
        start = at
        while descriptor[at] == "[":
            at += 1
        if descriptor[at] == "L":
            at = descriptor.index(";", at)
        at += 1
        if start != at - 1 or c == "L":
            items.append((ITEM_OBJECT, pool_class_index(descriptor[start:at])))
        else:
            items.append({"I": (1,), "Z": (1,), "B": (1,), "C": (1,), "S": (1,), "F": (2,), "J": (4,),
                          "D": (3,)}[c])
    return items


def expand_stack_map_table(data, initial_locals):
    """StackMapTable bytes to StackMap bytes (full frames at absolute offsets)."""
    r = Reader(data)
    count = r.u2()
    out = struct.pack(">H", count)
    locals_, offset = list(initial_locals), -1
    for _ in range(count):
        kind = r.u1()
        stack = []
        if kind < 64:  # same_frame
            delta = kind
        elif kind < 128:  # same_locals_1_stack_item_frame
            delta = kind - 64
            stack = [read_item(r)]
        elif kind < 247:
            raise ValueError("reserved frame type %d" % kind)
        elif kind == 247:  # same_locals_1_stack_item_frame_extended
            delta = r.u2()
            stack = [read_item(r)]
        elif kind < 251:  # chop_frame
            delta = r.u2()
            del locals_[len(locals_) - (251 - kind):]
        elif kind == 251:  # same_frame_extended
            delta = r.u2()
        elif kind < 255:  # append_frame
            delta = r.u2()
            locals_ += [read_item(r) for _ in range(kind - 251)]
        else:  # full_frame
            delta = r.u2()
            locals_ = [read_item(r) for _ in range(r.u2())]
            stack = [read_item(r) for _ in range(r.u2())]
        offset += delta + 1
        out += struct.pack(">HH", offset, len(locals_)) + b"".join(item_bytes(i) for i in locals_)
        out += struct.pack(">H", len(stack)) + b"".join(item_bytes(i) for i in stack)
    return out


def rewrite(data):
    r = Reader(data)
    if r.u4() != 0xCAFEBABE:
        raise ValueError("not a class file")
    r.u2(), r.u2()
    pool_count = r.u2()
    utf8, classes, pool_end_entries = {}, {}, []
    index = 1
    while index < pool_count:
        tag = r.u1()
        if tag == 1:
            utf8[index] = r.take(r.u2()).decode("utf-8", "surrogatepass")
        elif tag in (7, 8, 16, 19, 20):
            value = r.u2()
            if tag == 7:
                classes[index] = value
        elif tag in (3, 4, 9, 10, 11, 12, 17, 18):
            r.take(4)
        elif tag in (5, 6):
            r.take(8)
            index += 1
        elif tag == 15:
            r.take(3)
        else:
            raise ValueError("constant pool tag %d" % tag)
        index += 1
    pool_end = r.at
    class_by_name = {utf8[name]: i for i, name in classes.items()}
    # New constants go at the end of the pool: StackMap's name (the old name stays, unused) and
    # the class of any argument a frame names that the code itself never names.
    added = [b"\x01" + struct.pack(">H", len(b"StackMap")) + b"StackMap"]
    stack_map_name = pool_count

    def pool_class_index(descriptor):
        name = descriptor[1:-1] if descriptor.startswith("L") else descriptor
        if name not in class_by_name:
            encoded = name.encode("utf-8")
            added.append(b"\x01" + struct.pack(">H", len(encoded)) + encoded)
            added.append(b"\x07" + struct.pack(">H", pool_count + len(added) - 1))
            class_by_name[name] = pool_count + len(added) - 1
        return class_by_name[name]

    r.u2()
    this_class = r.u2()
    r.u2()
    r.take(2 * r.u2())
    head_end = r.at
    out = bytearray()

    def copy_members(with_code):
        nonlocal out
        count = r.u2()
        out += struct.pack(">H", count)
        for _ in range(count):
            start = r.at
            access, name, descriptor = r.u2(), r.u2(), r.u2()
            out += data[start:r.at]
            attributes = r.u2()
            out += struct.pack(">H", attributes)
            for _ in range(attributes):
                attr_name, length = r.u2(), r.u4()
                body = r.take(length)
                if with_code and utf8[attr_name] == "Code":
                    body = rewrite_code(body, access, utf8[name], utf8[descriptor])
                out += struct.pack(">HI", attr_name, len(body)) + body

    def rewrite_code(body, access, name, descriptor):
        c = Reader(body)
        c.take(4)
        c.take(c.u4())
        c.take(8 * c.u2())
        head = body[:c.at]
        attributes = c.u2()
        rest = struct.pack(">H", attributes)
        for _ in range(attributes):
            attr_name, length = c.u2(), c.u4()
            attr = c.take(length)
            if utf8[attr_name] == "StackMapTable":
                initial = descriptor_items(descriptor, access & 0x8, name == "<init>", this_class, pool_class_index)
                attr = expand_stack_map_table(attr, initial)
                attr_name = stack_map_name
            rest += struct.pack(">HI", attr_name, len(attr)) + attr
        return head + rest

    copy_members(False)
    copy_members(True)
    head = bytearray(data[:4]) + struct.pack(">HH", TARGET_VERSION[1], TARGET_VERSION[0])
    head += struct.pack(">H", pool_count + len(added)) + data[10:pool_end] + b"".join(added)
    return bytes(head + data[pool_end:head_end] + out + data[r.at:])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--javac", default="javac")
    ap.add_argument("--out", required=True)
    ap.add_argument("--bootclasspath", required=True)
    ap.add_argument("src", nargs="+")
    a = ap.parse_args()
    sources = []
    for d in a.src:
        for root, _, files in os.walk(d):
            sources += [os.path.join(root, f) for f in files if f.endswith(".java")]
    if not sources:
        sys.exit("javac-cldc: no Java sources under " + " ".join(a.src))
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    cmd = [a.javac, "-source", "8", "-target", "8", "-nowarn", "-Xlint:-options", "-encoding", "UTF-8",
           "-bootclasspath", a.bootclasspath, "-d", a.out] + sorted(sources)
    r = subprocess.run(cmd)
    if r.returncode != 0:
        sys.exit(r.returncode)
    for root, _, files in os.walk(a.out):
        for f in files:
            if not f.endswith(".class"):
                continue
            path = os.path.join(root, f)
            with open(path, "rb") as fh:
                data = fh.read()
            try:
                data = rewrite(data)
            except (ValueError, KeyError, IndexError, struct.error) as e:
                sys.exit("javac-cldc: %s: %s" % (path, e))
            with open(path, "wb") as fh:
                fh.write(data)


if __name__ == "__main__":
    main()
