#!/usr/bin/env python3
"""Writes hand-made hostile classes into a folder of JAR entries (tests only): class files no Java compiler emits, each
of which the VM must refuse or run with a Java error, never a crash or a hang.

  SelfSuper            names itself as its superclass
  EmptySuper           names "" as its superclass
  CycleA, CycleB       each the other's superclass
  LoopI, LoopJ         interfaces, each extending the other; LoopUser implements LoopI
  Deep0..Deep{N-1}     a chain of N classes, each extending the one before
  Big                  a constructor of 65535 bytes of code (the most a method may have)
  TooBig               a constructor whose code is one byte longer

usage: make_hostile.py OUT_DIR [--depth N]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "loader", "verifier", "tests"))
import jasm  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
from vm_fuzz import replace_utf8  # noqa: E402

INIT = """method public <init> ()V stack=1 locals=1
  aload_0
  invokespecial {super}.<init>()V
  return
end
"""


def plain(name, super_name, flags="public super", implements=()):
    text = "class %s\nsuper %s\nflags %s\n" % (name, super_name, flags)
    text += "".join("implements %s\n" % i for i in implements)
    if "interface" not in flags:
        text += INIT.format(super=super_name)
    return jasm.assemble(text)[1]


def empty_super():
    # jasm's text cannot name "": a stand-in name, replaced in the constant pool
    data = bytearray(plain("EmptySuper", "StandIn"))
    stand_in = [c for c in classfile.layout(data).by_tag(1) if classfile.utf8_text(data, c) == b"StandIn"][0]
    return bytes(replace_utf8(data, stand_in, b""))


def big_constructor(name, code_length):
    # nops up to the length, ending in the constructor's call and return (5 bytes)
    lines = ["class " + name, "method public <init> ()V stack=1 locals=1"]
    nops = code_length - 5
    for start in range(0, nops, 64):
        lines.append(".bytes " + " ".join(["0"] * min(64, nops - start)))
    lines += ["  aload_0", "  invokespecial java/lang/Object.<init>()V", "  return", "end"]
    return jasm.assemble("\n".join(lines))[1]


def hostile(depth):
    classes = {
        "SelfSuper": plain("SelfSuper", "SelfSuper"),
        "EmptySuper": empty_super(),
        "CycleA": plain("CycleA", "CycleB"),
        "CycleB": plain("CycleB", "CycleA"),
        "LoopI": plain("LoopI", "java/lang/Object", "public interface abstract", ["LoopJ"]),
        "LoopJ": plain("LoopJ", "java/lang/Object", "public interface abstract", ["LoopI"]),
        "LoopUser": plain("LoopUser", "java/lang/Object", implements=["LoopI"]),
        "Big": big_constructor("Big", 65535),
        "TooBig": big_constructor("TooBig", 65536),
    }
    for i in range(depth):
        classes["Deep%d" % i] = plain("Deep%d" % i, "Deep%d" % (i - 1) if i else "java/lang/Object")
    return classes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--depth", type=int, default=2000)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, data in hostile(args.depth).items():
        with open(os.path.join(args.out, name + ".class"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
