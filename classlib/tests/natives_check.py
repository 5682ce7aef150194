#!/usr/bin/env python3
"""Checks that NATIVES.md lists exactly the native methods of the compiled class library, each
with its owner, and that classlib/natives defines every native the class library owns.

usage: natives_check.py CLASSES_DIR NATIVES.md NATIVES_SOURCE_DIR

A native missing from the table, or a class-library native without a definition under its JNI
long name, would only show up when the image runs: its weak stub reference links as 0 and the
call throws "native method not implemented".
"""
import os
import re
import struct
import sys

ACC_NATIVE = 0x100


def read_class(data):
    """(class, superclass, access flags, fields, methods) of one class file; members as
    (flags, name, descriptor)."""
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
        elif tag in (5, 6):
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


def native_methods(data):
    """(class, name, descriptor) of every native method of one class file."""
    owner, _, _, _, methods = read_class(data)
    return [(owner, name, desc) for flags, name, desc in methods if flags & ACC_NATIVE]


LIBRARY = "class library"
RUNTIME = "run-time core"


def owner_of(cls):
    """The class library implements the natives of java.*, com.mivo.io, com.mivo.zip, the
    launcher, the suite class loader, RawMemory and VmStartupParams; the run-time core the
    others."""
    if cls.startswith(("java/", "com/mivo/io/", "com/mivo/zip/")):
        return LIBRARY
    return LIBRARY if cls in ("com/mivo/vm/RawMemory", "com/mivo/vm/VmStartupParams", "com/mivo/ams/Main",
                              "com/mivo/compiler/SuiteClassLoader") else RUNTIME


def mangle(text):
    out = []
    for ch in text:
        if ch == "/":
            out.append("_")
        elif ch == "_":
            out.append("_1")
        elif ch == ";":
            out.append("_2")
        elif ch == "[":
            out.append("_3")
        elif ch.isascii() and ch.isalnum():
            out.append(ch)
        else:
            out.append("_0%04x" % ord(ch))
    return "".join(out)


def jni_name(cls, name, desc):
    """The JNI long name: the argument part is always there."""
    return "Java_%s_%s__%s" % (mangle(cls), mangle(name), mangle(desc[1:desc.index(")")]))


def defined_symbols(source_dir):
    text = ""
    for root, _, files in os.walk(source_dir):
        for f in files:
            if f.endswith(".cpp"):
                with open(os.path.join(root, f), encoding="utf-8") as fh:
                    text += fh.read()
    # A definition: the name followed by its parameter list and, after it, a body.
    return set(re.findall(r"\b(Java_\w+)\([^;{]*\)\s*\{", text))


def main():
    classes_dir, table, source_dir = sys.argv[1:4]
    compiled = set()
    for root, _, files in os.walk(classes_dir):
        for f in files:
            if f.endswith(".class"):
                with open(os.path.join(root, f), "rb") as fh:
                    compiled.update(native_methods(fh.read()))
    listed = set()
    problems = []
    with open(table, encoding="utf-8") as fh:
        for line in fh:
            m = re.match(r"\| `([^`]+)` \| `([^`]+)` \| `([^`]+)` \| ([^|]+) \|", line)
            if m:
                cls, name, desc, owner = m.groups()
                listed.add((cls, name, desc))
                if owner.strip() != owner_of(cls):
                    problems.append("owner of %s.%s%s is the %s" % (cls, name, desc, owner_of(cls)))
    problems += ["not in the table: %s.%s%s" % n for n in sorted(compiled - listed)]
    problems += ["listed but not declared: %s.%s%s" % n for n in sorted(listed - compiled)]
    defined = defined_symbols(source_dir)
    for n in sorted(compiled):
        if owner_of(n[0]) == LIBRARY and jni_name(*n) not in defined:
            problems.append("no definition of %s in %s" % (jni_name(*n), source_dir))
    for p in problems:
        print(p)
    print("%d natives declared, %d listed" % (len(compiled), len(listed)))
    sys.exit(1 if problems or not compiled else 0)


if __name__ == "__main__":
    main()
