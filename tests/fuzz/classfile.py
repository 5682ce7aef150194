"""Where things are in a class file: the offsets a mutation aims at (tests only).

`layout(data)` walks one class file and answers a `Layout` with the offset of each constant,
the class's own indexes, and each method's code with its limits, instructions, handler table
and stack map; None when the bytes are not a class file it can walk (a mutation then falls back
to plain bytes). Instruction lengths come from loader/bytecode/bytecodes.def, as the test
assembler's do.
"""
import os
import re
import struct

_DEF = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "loader", "bytecode", "bytecodes.def")
# opcode -> (mnemonic, length, operand letters); length 0 for the variable ones
OPCODES = {}
for _m in re.finditer(r'BYTECODE\((0x[0-9a-f]+), (\w+), (\d+), "([^"]*)"', open(_DEF).read()):
    OPCODES[int(_m.group(1), 16)] = (_m.group(2), int(_m.group(3)), _m.group(4))

# The bytes of each operand letter (bytecodes.def's header).
OPERAND_SIZE = {"b": 1, "B": 1, "s": 2, "L": 1, "K": 1, "C": 2, "J": 2, "W": 4}

CONSTANT_SIZE = {3: 4, 4: 4, 5: 8, 6: 8, 7: 2, 8: 2, 9: 4, 10: 4, 11: 4, 12: 4}


class Constant:
    def __init__(self, index, tag, at):
        self.index, self.tag, self.at = index, tag, at  # `at`: offset of the tag byte


class Instruction:
    def __init__(self, pc, at, opcode, operands):
        # operands: (letter, offset in the file) for each fixed operand
        self.pc, self.at, self.opcode, self.operands = pc, at, opcode, operands


class Code:
    def __init__(self):
        self.at = 0            # offset of max_stack
        self.code_at = 0       # offset of the first code byte
        self.length = 0
        self.instructions = []
        self.handlers = []     # offset of each 8-byte handler row
        self.stack_map = None  # (offset, length) of the StackMap attribute's body


class Layout:
    def __init__(self):
        self.constants = []    # Constant, by index (None for index 0 and the second slot of a long)
        self.this_at = self.super_at = 0
        self.interfaces = []   # offset of each interface index
        self.members = []      # offset of each field's and method's access flags
        self.codes = []

    def by_tag(self, *tags):
        return [c for c in self.constants if c is not None and c.tag in tags]


def _u2(d, at):
    return struct.unpack_from(">H", d, at)[0]


def _u4(d, at):
    return struct.unpack_from(">I", d, at)[0]


def _instructions(d, code_at, length):
    out, pc = [], 0
    while pc < length:
        op = d[code_at + pc]
        if op not in OPCODES:
            break
        name, size, letters = OPCODES[op]
        if name in ("tableswitch", "lookupswitch"):
            pad = (4 - (pc + 1) % 4) % 4
            base = pc + 1 + pad
            if name == "tableswitch":
                low, high = struct.unpack_from(">ii", d, code_at + base + 4)
                count = high - low + 1
                size = 1 + pad + 12 + 4 * count if 0 <= count < 65536 else 0
            else:
                pairs = struct.unpack_from(">i", d, code_at + base + 4)[0]
                size = 1 + pad + 8 + 8 * pairs if 0 <= pairs < 65536 else 0
            operands = [("W", code_at + base)]  # the default offset
        elif name == "wide":
            size = 6 if pc + 1 < length and d[code_at + pc + 1] == 0x84 else 4
            operands = []
        else:
            operands, at = [], code_at + pc + 1
            for letter in letters:
                operands.append((letter, at))
                at += OPERAND_SIZE[letter]
        if size == 0:
            break
        out.append(Instruction(pc, code_at + pc, op, operands))
        pc += size
    return out


def _attributes(d, at, layout, names):
    count = _u2(d, at)
    at += 2
    for _ in range(count):
        name, length = names.get(_u2(d, at)), _u4(d, at + 2)
        body = at + 6
        if name == "Code":
            code = Code()
            code.at = body
            code.length = _u4(d, body + 4)
            code.code_at = body + 8
            code.instructions = _instructions(d, code.code_at, code.length)
            t = code.code_at + code.length
            for i in range(_u2(d, t)):
                code.handlers.append(t + 2 + 8 * i)
            t += 2 + 8 * _u2(d, t)
            sub = _u2(d, t)
            t += 2
            for _ in range(sub):
                if names.get(_u2(d, t)) == "StackMap":
                    code.stack_map = (t + 6, _u4(d, t + 2))
                t += 6 + _u4(d, t + 2)
            layout.codes.append(code)
        at = body + length
    return at


def layout(data):
    """The Layout of a class file, or None when it cannot be walked."""
    try:
        return _walk(bytes(data))
    except (struct.error, IndexError, UnicodeDecodeError):
        return None


def _walk(d):
    if _u4(d, 0) != 0xCAFEBABE:
        return None
    out = Layout()
    names = {}
    count = _u2(d, 8)
    out.constants = [None] * count
    at, i = 10, 1
    while i < count:
        tag = d[at]
        out.constants[i] = Constant(i, tag, at)
        if tag == 1:
            n = _u2(d, at + 1)
            names[i] = d[at + 3:at + 3 + n].decode("utf-8", "replace")
            at += 3 + n
        elif tag in CONSTANT_SIZE:
            at += 1 + CONSTANT_SIZE[tag]
        else:
            return None
        i += 2 if tag in (5, 6) else 1
    out.this_at, out.super_at = at + 2, at + 4
    n = _u2(d, at + 6)
    out.interfaces = [at + 8 + 2 * k for k in range(n)]
    at += 8 + 2 * n
    for _ in range(2):  # fields, then methods
        members = _u2(d, at)
        at += 2
        for _ in range(members):
            out.members.append(at)
            at = _attributes(d, at + 6, out, names)
    return out


def utf8_text(data, constant):
    n = _u2(data, constant.at + 1)
    return bytes(data[constant.at + 3:constant.at + 3 + n])
