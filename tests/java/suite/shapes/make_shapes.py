#!/usr/bin/env python3
"""Writes the class files of the shapes suite that no Java compiler makes (tests only).

usage: make_shapes.py OUT_DIR

Each is assembled by the verifier fixtures' assembler (jasm.py) and replaces its source twin of
src/shapes in the JAR (the twins only let Main compile): shapes/NAME.class in OUT_DIR.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "loader", "verifier", "tests"))
import jasm  # noqa: E402

CODE_LIMIT = 65535  # u2 code_length of the class file
DIMENSION_LIMIT = 255  # u1 dimensions of multianewarray, and '[' of a descriptor

CONSTRUCTOR = """method public <init> ()V stack=1 locals=1
  aload_0
  invokespecial java/lang/Object.<init>()V
  return
end
"""


def text_class(name, body, super_name="java/lang/Object", constructor=CONSTRUCTOR.replace("java/lang/Object", "{super}")):
    return "class %s\nsuper %s\n%s%s" % (name, super_name, constructor.format(super=super_name), body)


def ouroboros():
    # Its own superclass: an obfuscator's slip. Loading it is a circularity.
    return text_class("shapes/Ouroboros", """method public static make ()Ljava/lang/Object; stack=2 locals=0
  new shapes/Ouroboros
  dup
  invokespecial shapes/Ouroboros.<init>()V
  areturn
end
""", super_name="shapes/Ouroboros")


def long_code():
    # count() of exactly CODE_LIMIT bytes: two nops, then as many iinc as fit, answering their count.
    incs = (CODE_LIMIT - 4 - 2) // 3
    assert 4 + 2 + 3 * incs == CODE_LIMIT
    lines = ["method public static count ()I stack=1 locals=1", "  iconst_0", "  istore_0", "  nop", "  nop"]
    lines += ["  iinc 0 1"] * incs
    lines += ["  iload_0", "  ireturn", "end", ""]
    return text_class("shapes/LongCode", "\n".join(lines))


def roomy():
    # The largest limits a Code attribute can declare: a stack of 65535, and 65535 locals with the
    # highest ones used.
    return text_class("shapes/Roomy", """method public static sum (II)I stack=65535 locals=2
  iload_0
  iload_1
  iadd
  ireturn
end
method public static spacious (II)I stack=2 locals=65535
  iload_0
  wide istore 65534
  iload_1
  wide istore 65533
  wide iload 65534
  wide iload 65533
  iadd
  ireturn
end
""")


def dims():
    # A DIMENSION_LIMIT-dimension int array: every dimension given n, or the first two only.
    desc = "[" * DIMENSION_LIMIT + "I"
    every = ["method public static every (I)Ljava/lang/Object; stack=%d locals=1" % DIMENSION_LIMIT]
    every += ["  iload_0"] * DIMENSION_LIMIT
    every += ["  multianewarray %s %d" % (desc, DIMENSION_LIMIT), "  areturn", "end"]
    two = ["method public static two (I)Ljava/lang/Object; stack=2 locals=1", "  iload_0", "  iload_0",
           "  multianewarray %s 2" % desc, "  areturn", "end", ""]
    return text_class("shapes/Dims", "\n".join(every + two))


def switch_method(name, opcode, keys):
    # Each key answers the index of its target among 16 (key order), anything else -1.
    targets = 16
    lines = ["method public static %s (I)I stack=1 locals=1" % name, "  iload_0"]
    if opcode == "tableswitch":
        lines.append("  tableswitch %d %d other %s" % (keys[0], keys[-1],
                                                       " ".join("t%d" % (i % targets) for i in range(len(keys)))))
    else:
        lines.append("  lookupswitch other %s" % " ".join("%d:t%d" % (k, i % targets) for i, k in enumerate(keys)))
    for t in range(targets):
        lines += ["  .frame [int] []", "t%d:" % t, "  sipush %d" % t, "  ireturn"]
    lines += ["  .frame [int] []", "other:", "  iconst_m1", "  ireturn", "end", ""]
    return lines


SWITCH_CASES = 1500  # Main's probes name the same numbers
SPARSE_FIRST = -2 ** 30
SPARSE_STEP = 2 ** 20 + 1
DENSE_FIRST = -0x12345


def switches():
    # Tables at both ends of the int range, and lookup keys spread over the whole range (sorted,
    # as the class file must have them).
    low = [-2 ** 31 + i for i in range(SWITCH_CASES)]
    high = [2 ** 31 - SWITCH_CASES + i for i in range(SWITCH_CASES)]
    step = (2 ** 32 - 2) // (SWITCH_CASES - 1)
    spread = [-2 ** 31 + i * step for i in range(SWITCH_CASES)]
    # Lookup keys over less than half the range (searched by halves), and consecutive ones (a
    # jump table moved by a constant that needs more than one instruction).
    sparse = [SPARSE_FIRST + i * SPARSE_STEP for i in range(SWITCH_CASES)]
    dense = [DENSE_FIRST + i for i in range(SWITCH_CASES)]
    body = switch_method("low", "tableswitch", low) + switch_method("high", "tableswitch", high)
    body += switch_method("spread", "lookupswitch", spread) + switch_method("sparse", "lookupswitch", sparse)
    body += switch_method("dense", "lookupswitch", dense)
    return text_class("shapes/Switches", "\n".join(body))


def odd(name, text):
    # A class named as obfuscators name them, whose toString answers `text`; a static field and
    # two methods of one name that differ in their type only.
    return text_class("shapes/" + name, """field public static int I
field public static int Ljava/lang/String;
method public toString ()Ljava/lang/String; stack=1 locals=1
  ldc string:%s
  areturn
end
method public static do ()I stack=1 locals=0
  getstatic shapes/%s.int:I
  ireturn
end
method public static do ()Ljava/lang/String; stack=1 locals=0
  getstatic shapes/%s.int:Ljava/lang/String;
  areturn
end
method static <clinit> ()V stack=1 locals=0
  sipush %d
  putstatic shapes/%s.int:I
  ldc string:%s
  putstatic shapes/%s.int:Ljava/lang/String;
  return
end
""" % (text, name, name, len(text) * 100 + ord(text[0]) % 100, name, text + "!", name))


ODD_NAMES = {"if": "if", "a": "a", "A": "A", "\u00c4rger": "\u00c4rger"}


def odd_calls():
    # Compiled code linking to the odd names: each class's two do() and two int fields.
    lines = ["method public static run ()Ljava/lang/String; stack=3 locals=0",
             "  new java/lang/StringBuffer", "  dup", "  invokespecial java/lang/StringBuffer.<init>()V"]
    for name in ODD_NAMES:
        lines += ["  invokestatic shapes/%s.do()I" % name,
                  "  invokevirtual java/lang/StringBuffer.append(I)Ljava/lang/StringBuffer;",
                  "  invokestatic shapes/%s.do()Ljava/lang/String;" % name,
                  "  invokevirtual java/lang/StringBuffer.append(Ljava/lang/String;)Ljava/lang/StringBuffer;",
                  "  ldc string:/",
                  "  invokevirtual java/lang/StringBuffer.append(Ljava/lang/String;)Ljava/lang/StringBuffer;"]
    lines += ["  invokevirtual java/lang/StringBuffer.toString()Ljava/lang/String;", "  areturn", "end", ""]
    return text_class("shapes/OddCalls", "\n".join(lines))


def classes():
    out = {"Ouroboros": ouroboros(), "LongCode": long_code(), "Roomy": roomy(), "Dims": dims(),
           "Switches": switches(), "OddCalls": odd_calls()}
    for name, text in ODD_NAMES.items():
        out[name] = odd(name, text)
    return out


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "shapes")
    os.makedirs(folder, exist_ok=True)
    for name, text in classes().items():
        _, data = jasm.assemble(text)
        with open(os.path.join(folder, name + ".class"), "wb") as f:
            f.write(data)
