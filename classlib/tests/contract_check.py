#!/usr/bin/env python3
"""Checks the object layouts and virtual slot orders that compiled code and the run-time core
rely on, as they follow from the compiled classes.

usage: contract_check.py CLASSES_DIR

Instance fields are laid out in declaration order, each at the running size rounded up to its
own size (runtime/object.h fixes String's); a method takes a new virtual slot, after its
superclass's, when it is not static, private, final or a constructor and overrides nothing, and
its class is not final.
"""
import os
import sys

from natives_check import read_class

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
}

PRINTS = ["(Z)V", "(C)V", "(I)V", "(J)V", "(F)V", "(D)V", "([C)V", "(Ljava/lang/String;)V", "(Ljava/lang/Object;)V"]
# class: its methods in virtual slot order, from slot 0
SLOTS = {
    "java/lang/Object": ["hashCode()I", "equals(Ljava/lang/Object;)Z", "toString()Ljava/lang/String;"],
    "java/lang/Throwable": ["+Object", "getMessage()Ljava/lang/String;", "printStackTrace()V"],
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


SUPERCLASSES = {"+Object": "java/lang/Object", "+OutputStream": "java/io/OutputStream"}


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
    problems = []
    for name, (want, want_size) in LAYOUTS.items():
        got, size = layout(fields[name])
        if not same_fields(want, got) or size != want_size:
            problems.append("%s: fields %s size %d, expected %s size %d" % (name, got, size, want, want_size))
    for name, entries in SLOTS.items():
        got, want = slots(name, classes), expand(entries)
        if got != want:
            problems.append("%s: slots %s, expected %s" % (name, got, want))
    for p in problems:
        print(p)
    print("%d layouts and %d slot tables checked, %d problems" % (len(LAYOUTS), len(SLOTS), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
