#!/usr/bin/env python3
"""Checks the object layouts and virtual slot orders that compiled code and the run-time core
rely on, as they follow from the compiled classes.

usage: contract_check.py CLASSES_DIR SOURCE_ROOT

The records the run-time core declares in C++ (java.lang.Class as ClassObject in
runtime/object.h; VmThread and java.lang.Thread in runtime/threads/records.h) are compared field
by field with the compiled classes: each Java field must sit at the C++ field's offset with its
width, and the reference fields must be exactly the ones the collector follows.

Instance fields are laid out in declaration order, each at the running size rounded up to its
own size (runtime/object.h fixes String's); a method takes a new virtual slot, after its
superclass's, when it is not static, private, final or a constructor and overrides nothing, and
its class is not final.
"""
import os
import re
import struct
import sys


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


ACC_PRIVATE, ACC_STATIC, ACC_FINAL = 0x2, 0x8, 0x10
SIZES = {"Z": 1, "B": 1, "C": 2, "S": 2, "I": 4, "F": 4, "J": 8, "D": 8}
REF = "ref"

# class: (instance fields as (offset, descriptor or REF), instance size)
LAYOUTS = {
    "java/lang/String": ([(12, "[C"), (16, "I"), (20, "I"), (24, "Ljava/lang/String;"), (28, "B"), (29, "B")], 30),
    "java/lang/StringBuffer": ([(12, "[C"), (16, "I"), (20, "I")], 24),
    "java/lang/Throwable": ([(12, REF), (16, "Ljava/lang/String;")], 20),
    "com/mivo/vm/Monitor": ([(12, "B"), (14, "S"), (16, REF), (20, REF), (24, REF), (28, "Lcom/mivo/vm/Monitor;")], 32),
    "java/lang/Integer": ([(12, "I")], 16),
    "java/lang/Long": ([(16, "J")], 24),
    "java/lang/Short": ([(12, "S")], 14),
    "java/lang/Byte": ([(12, "B")], 13),
    "java/lang/Character": ([(12, "C")], 14),
    "java/lang/Boolean": ([(12, "Z")], 13),
    "java/lang/Float": ([(12, "F")], 16),
    "java/lang/Double": ([(16, "D")], 24),
    "java/lang/ref/Reference": ([(12, "Ljava/lang/Object;"), (16, "I")], 20),
    "java/util/Random": ([(16, "J")], 24),
    "java/io/ByteArrayInputStream": ([(12, "[B"), (16, "I"), (20, "I"), (24, "I")], 28),
    "java/io/ByteArrayOutputStream": ([(12, "[B"), (16, "I")], 20),
    "java/util/Date": ([(16, "J")], 24),
    "java/util/Calendar": ([(16, "J"), (24, "[I"), (28, "[Z"), (32, "Z"), (33, "Z"), (36, "Ljava/util/TimeZone;")], 40),
    "java/util/Vector": ([(12, "[Ljava/lang/Object;"), (16, "I"), (20, "I")], 24),
    "java/util/Hashtable": ([(12, "[Ljava/util/HashtableEntry;"), (16, "I"), (20, "I"), (24, "I")], 28),
    # The zlib natives store each call's byte counts at these offsets (classlib/natives/zlib_natives.cpp).
    "com/mivo/io/InflatingInputStream": ([(12, "I"), (16, "[B"), (20, "[B"), (24, "I"), (28, "I"), (32, "[B"), (36, "I"),
                                          (40, "I"), (44, "Z"), (48, "Ljava/io/InputStream;"), (52, "I"), (56, "I"),
                                          (60, "I")], 64),
    "com/mivo/io/DeflatingOutputStream": ([(12, "[B"), (16, "I"), (20, "I"), (24, "[B"), (28, "Ljava/io/OutputStream;"),
                                           (32, "I"), (36, "I"), (40, "I"), (44, "I")], 48),
    "com/mivo/vm/VmStartup": ([(12, "[Ljava/lang/String;"), (16, "Ljava/lang/Thread;"), (20, REF), (24, "I"), (28, "I"),
                               (32, "I"), (36, "I"), (40, "I")], 44),
}

# Java class: (header, C++ struct, byte offsets of its reference fields or None to take the
# fields whose comment marks them R).
C_RECORDS = {
    "java/lang/Class": ("runtime/object.h", "ClassObject", {16, 20, 24}),
    "com/mivo/vm/VmThread": ("runtime/threads/records.h", "VmThread", None),
    "java/lang/Thread": ("runtime/threads/records.h", "ThreadObject", {12, 16}),
}
C_SIZES = {"uint8_t": 1, "int8_t": 1, "uint16_t": 2, "int16_t": 2, "uint32_t": 4, "int32_t": 4}

PRINTS = ["(Z)V", "(C)V", "(I)V", "(J)V", "(F)V", "(D)V", "([C)V", "(Ljava/lang/String;)V", "(Ljava/lang/Object;)V"]
# class: its methods in virtual slot order, from slot 0
SLOTS = {
    "java/lang/Object": ["hashCode()I", "equals(Ljava/lang/Object;)Z", "toString()Ljava/lang/String;"],
    "java/lang/Throwable": ["+Object", "getMessage()Ljava/lang/String;", "printStackTrace()V"],
    "java/lang/Thread": ["+Object", "run()V", "start()V", "interrupt()V"],
    "java/lang/ref/Reference": ["+Object", "get()Ljava/lang/Object;", "clear()V"],
    "java/util/Random": ["+Object", "setSeed(J)V", "next(I)I", "nextInt()I", "nextLong()J", "nextInt(I)I",
                         "nextFloat()F", "nextDouble()D"],
    "java/util/Date": ["+Object", "getTime()J", "setTime(J)V"],
    "java/util/Calendar": ["+Object", "computeFields()V", "computeTime()V", "getTimeInMillis()J", "setTimeInMillis(J)V",
                           "setTimeZone(Ljava/util/TimeZone;)V", "getTimeZone()Ljava/util/TimeZone;",
                           "before(Ljava/lang/Object;)Z", "after(Ljava/lang/Object;)Z"],
    "java/util/TimeZone": ["+Object", "getOffset(IIIIII)I", "getRawOffset()I", "useDaylightTime()Z",
                           "getID()Ljava/lang/String;"],
    "java/util/Vector": ["+Object", "elementAt(I)Ljava/lang/Object;", "copyInto([Ljava/lang/Object;)V", "trimToSize()V",
                         "ensureCapacity(I)V", "setSize(I)V", "capacity()I", "size()I", "isEmpty()Z",
                         "elements()Ljava/util/Enumeration;", "contains(Ljava/lang/Object;)Z",
                         "indexOf(Ljava/lang/Object;)I", "indexOf(Ljava/lang/Object;I)I",
                         "lastIndexOf(Ljava/lang/Object;)I", "lastIndexOf(Ljava/lang/Object;I)I",
                         "firstElement()Ljava/lang/Object;", "lastElement()Ljava/lang/Object;",
                         "setElementAt(Ljava/lang/Object;I)V", "removeElementAt(I)V",
                         "insertElementAt(Ljava/lang/Object;I)V", "addElement(Ljava/lang/Object;)V",
                         "removeElement(Ljava/lang/Object;)Z", "removeAllElements()V"],
    "java/util/Stack": ["+Vector", "push(Ljava/lang/Object;)Ljava/lang/Object;", "pop()Ljava/lang/Object;",
                        "peek()Ljava/lang/Object;", "empty()Z", "search(Ljava/lang/Object;)I"],
    "java/util/Hashtable": ["+Object", "size()I", "isEmpty()Z", "keys()Ljava/util/Enumeration;",
                            "elements()Ljava/util/Enumeration;", "contains(Ljava/lang/Object;)Z",
                            "containsKey(Ljava/lang/Object;)Z", "get(Ljava/lang/Object;)Ljava/lang/Object;",
                            "rehash()V", "put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;",
                            "remove(Ljava/lang/Object;)Ljava/lang/Object;", "clear()V"],
    "java/io/InputStream": ["+Object", "read()I", "read([B)I", "read([BII)I", "skip(J)J", "available()I", "close()V",
                            "mark(I)V", "reset()V", "markSupported()Z"],
    "java/io/Reader": ["+Object", "read()I", "read([C)I", "read([CII)I", "skip(J)J", "ready()Z", "markSupported()Z",
                       "mark(I)V", "reset()V", "close()V"],
    "java/io/OutputStream": ["+Object", "write(I)V", "write([B)V", "write([BII)V", "flush()V", "close()V"],
    "java/io/Writer": ["+Object", "write(I)V", "write([C)V", "write([CII)V", "write(Ljava/lang/String;)V",
                       "write(Ljava/lang/String;II)V", "flush()V", "close()V"],
    "java/io/PrintStream": ["+OutputStream", "ensureOpen()V", "checkError()Z", "setError()V"]
    + ["print" + d for d in PRINTS] + ["println()V"] + ["println" + d for d in PRINTS],
    "com/mivo/io/CharConv": ["+Object", "read([CIILjava/io/InputStream;Ljava/io/DataInput;[B)I", "bytesToChars([BII)[C",
                             "write([CIILjava/io/OutputStream;Ljava/io/DataOutput;[B)V", "charsToBytes([CIIZ)[B",
                             "finish(Ljava/io/OutputStream;Ljava/io/DataOutput;I)V"],
}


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


def inherited_fields(name, fields, supers):
    """The instance fields of the class after those of its superclasses, in layout order."""
    own = fields.get(name, [])
    superclass = supers.get(name)
    return (inherited_fields(superclass, fields, supers) if superclass else []) + own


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


def check_c_record(name, fields, root):
    path, struct, refs = C_RECORDS[name]
    want, want_size = c_record(os.path.join(root, path), struct)
    if refs is not None:
        want = [(o, w, o in refs) for o, w, _ in want]
    # The C++ side splits 64-bit fields into two words; compare in words where Java has a long.
    got, size = java_record(fields)
    split = []
    for o, w, ref in got:
        split += [(o, 4, False), (o + 4, 4, False)] if w == 8 else [(o, w, ref)]
    problems = []
    if size != want_size:
        problems.append("%s: instance size %d, %s is %d bytes" % (name, size, struct, want_size))
    for a, b in zip(split, want):
        if a != b:
            problems.append("%s: field (offset, width, reference) %s where %s has %s" % (name, a, struct, b))
            break
    if len(split) != len(want):
        problems.append("%s: %d fields, %s has %d" % (name, len(split), struct, len(want)))
    return problems


def same_fields(want, got):
    """Equal offsets and types; REF stands for any reference type."""
    if len(want) != len(got):
        return False
    for (wo, wd), (go, gd) in zip(want, got):
        if wo != go or (wd != gd and not (wd == REF and gd[0] in "L[")):
            return False
    return True


def slots(name, classes):
    """The methods of name's virtual slots, in slot order."""
    superclass, flags_final, methods = classes[name]
    table = list(slots(superclass, classes)) if superclass in classes else []
    for flags, mname, desc in methods:
        key = mname + desc
        if flags & (ACC_STATIC | ACC_PRIVATE) or mname.startswith("<") or key in table:
            continue
        if flags & ACC_FINAL or flags_final:
            continue
        table.append(key)
    return table


SUPERCLASSES = {"+Object": "java/lang/Object", "+OutputStream": "java/io/OutputStream", "+Vector": "java/util/Vector"}


def expand(entries):
    """The slot list with a leading "+Superclass" replaced by that class's slots."""
    out = []
    for entry in entries:
        out += expand(SLOTS[SUPERCLASSES[entry]]) if entry in SUPERCLASSES else [entry]
    return out


def main():
    classes, fields = {}, {}
    for root, _, files in os.walk(sys.argv[1]):
        for f in files:
            if f.endswith(".class"):
                with open(os.path.join(root, f), "rb") as fh:
                    data = fh.read()
                owner, superclass, access, fs, ms = read_class(data)
                classes[owner] = (superclass, bool(access & ACC_FINAL), ms)
                fields[owner] = fs
    supers = dict((name, c[0]) for name, c in classes.items())
    problems = []
    for name, (want, want_size) in LAYOUTS.items():
        got, size = layout(inherited_fields(name, fields, supers))
        if not same_fields(want, got) or size != want_size:
            problems.append("%s: fields %s size %d, expected %s size %d" % (name, got, size, want, want_size))
    for name in C_RECORDS:
        problems += check_c_record(name, fields[name], sys.argv[2])
    for name, entries in SLOTS.items():
        got, want = slots(name, classes), expand(entries)
        if got != want:
            problems.append("%s: slots %s, expected %s" % (name, got, want))
    for p in problems:
        print(p)
    print("%d layouts, %d C++ records and %d slot tables checked, %d problems"
          % (len(LAYOUTS), len(C_RECORDS), len(SLOTS), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
