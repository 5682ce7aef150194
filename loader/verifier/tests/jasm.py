"""A small class-file assembler for verifier fixtures (tests only).

Text form of one class (one statement per line, '#' starts a comment at line start):
  class NAME                     internal name, '/' separators
  super NAME                     default java/lang/Object
  implements NAME
  flags public super ...         class access flags (default: public super)
  field FLAGS... NAME DESC
  method FLAGS... NAME DESC stack=N locals=N
    LABEL:
    MNEMONIC OPERANDS...        operands as the instruction table's letters ask
    .frame [ITEMS] [ITEMS]       stack-map frame (locals, stack) at the next instruction
    .frameat PC [ITEMS] [ITEMS]  stack-map frame at an explicit pc
    .catch START END HANDLER [CLASS|any]   labels; an exception-table row
    .bytes B B ...               raw code bytes
  end

Constant operands: class:N  field:C.n:D  method:C.n(D)R  imethod:C.n(D)R  int:V  float:V
long:V  double:V  string:TEXT  #K (a raw index). Instructions imply the usual kind, so `new
java/lang/Object` and `invokevirtual java/lang/Object.hashCode()I` need no prefix.
Frame items: top int float double long null this, LNAME or [DESC (a class), new:LABEL or
newpc:PC (an object not yet constructed), ref:OPERAND (7 + the constant's index).
Branch operands: a label, or +N / -N as a raw offset.
The instruction set comes from loader/bytecode/bytecodes.def.
"""
import os
import re
import struct

_DEF = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bytecode", "bytecodes.def")
OPCODES = {}  # mnemonic -> (opcode, length, operand letters)
for m in re.finditer(r'BYTECODE\((0x[0-9a-f]+), (\w+), (\d+), "([^"]*)"', open(_DEF).read()):
    OPCODES[m.group(2)] = (int(m.group(1), 16), int(m.group(3)), m.group(4))

ACCESS = {"public": 0x1, "private": 0x2, "protected": 0x4, "static": 0x8, "final": 0x10,
          "super": 0x20, "synchronized": 0x20, "native": 0x100, "interface": 0x200,
          "abstract": 0x400}
ITEM_TAGS = {"top": 0, "int": 1, "float": 2, "double": 3, "long": 4, "null": 5, "this": 6}
NEWARRAY_TYPES = {"boolean": 4, "char": 5, "float": 6, "double": 7, "byte": 8, "short": 9,
                  "int": 10, "long": 11}
KINDS = ("class", "field", "method", "imethod", "int", "float", "long", "double", "string")


class Pool:
    def __init__(self):
        self.entries = [None]
        self.index = {}

    def _add(self, key, data, slots=1):
        if key not in self.index:
            self.index[key] = len(self.entries)
            self.entries.append(data)
            for _ in range(slots - 1):
                self.entries.append(None)
        return self.index[key]

    def utf8(self, s):
        b = s.encode("utf-8")
        return self._add(("utf8", s), struct.pack(">BH", 1, len(b)) + b)

    def cls(self, name):
        return self._add(("class", name), struct.pack(">BH", 7, self.utf8(name)))

    def nat(self, name, desc):
        return self._add(("nat", name, desc), struct.pack(">BHH", 12, self.utf8(name), self.utf8(desc)))

    def member(self, tag, text):
        owner, rest = text.split(".", 1)
        if tag == 9:
            name, desc = rest.split(":", 1)
        else:
            i = rest.index("(")
            name, desc = rest[:i], rest[i:]
        return self._add(("member", tag, text), struct.pack(">BHH", tag, self.cls(owner), self.nat(name, desc)))

    def constant(self, operand, kind=None):
        if operand.startswith("#"):
            return int(operand[1:])
        prefix, sep, rest = operand.partition(":")
        if sep and prefix in KINDS:
            kind, operand = prefix, rest
        if kind == "class":
            return self.cls(operand)
        if kind == "field":
            return self.member(9, operand)
        if kind == "method":
            return self.member(10, operand)
        if kind == "imethod":
            return self.member(11, operand)
        if kind == "int":
            return self._add(("int", operand), struct.pack(">Bi", 3, int(operand, 0)))
        if kind == "float":
            return self._add(("float", operand), struct.pack(">Bf", 4, float(operand)))
        if kind == "long":
            return self._add(("long", operand), struct.pack(">Bq", 5, int(operand, 0)), 2)
        if kind == "double":
            return self._add(("double", operand), struct.pack(">Bd", 6, float(operand)), 2)
        if kind == "string":
            return self._add(("string", operand), struct.pack(">BH", 8, self.utf8(operand)))
        raise ValueError("constant needs a kind: " + operand)

    def data(self):
        return struct.pack(">H", len(self.entries)) + b"".join(e for e in self.entries[1:] if e is not None)


def _instruction_kind(mnemonic):
    if mnemonic in ("new", "anewarray", "checkcast", "instanceof", "multianewarray"):
        return "class"
    if mnemonic in ("getstatic", "putstatic", "getfield", "putfield"):
        return "field"
    if mnemonic == "invokeinterface":
        return "imethod"
    if mnemonic.startswith("invoke"):
        return "method"
    return None


class Method:
    def __init__(self, flags, name, desc, stack, locals_):
        self.flags, self.name, self.desc, self.stack, self.locals = flags, name, desc, stack, locals_
        self.items = []  # (kind, payload) in order

    def assemble(self, pool):
        head = struct.pack(">HHH", self.flags, pool.utf8(self.name), pool.utf8(self.desc))
        if self.flags & (ACCESS["abstract"] | ACCESS["native"]):
            return head + struct.pack(">H", 0)
        # Two passes: sizes first (switch padding depends on the pc), then bytes with labels.
        labels, code, frames, catches = {}, b"", [], []
        for final in (False, True):
            code, frames, catches = bytearray(), [], []
            for kind, payload in self.items:
                pc = len(code)
                if kind == "label":
                    labels[payload] = pc
                elif kind == "frame":
                    frames.append((pc, payload))
                elif kind == "frameat":
                    frames.append(payload)
                elif kind == "catch":
                    catches.append(payload)
                elif kind == "bytes":
                    code += bytes(payload)
                else:
                    code += self._encode(payload, pc, labels, pool, final)
        stackmap = b""
        if frames:
            stackmap = struct.pack(">H", len(frames))
            for pc, (loc, stk) in frames:
                stackmap += struct.pack(">H", pc)
                for items in (loc, stk):
                    stackmap += struct.pack(">H", len(items))
                    for it in items:
                        stackmap += self._item(it, labels, pool)
        table = b""
        for start, end, handler, cls in catches:
            ct = 0 if cls in (None, "any") else pool.constant(cls, "class")
            pcs = [int(x) if x.isdigit() else labels[x] for x in (start, end, handler)]
            table += struct.pack(">HHHH", pcs[0], pcs[1], pcs[2], ct)
        attrs = b""
        count = 0
        if frames:
            attrs += struct.pack(">HI", pool.utf8("StackMap"), len(stackmap)) + stackmap
            count = 1
        body = struct.pack(">HHI", self.stack, self.locals, len(code)) + bytes(code)
        body += struct.pack(">H", len(catches)) + table + struct.pack(">H", count) + attrs
        return (head + struct.pack(">H", 1) + struct.pack(">HI", pool.utf8("Code"), len(body)) + body)

    @staticmethod
    def _item(it, labels, pool):
        if it in ITEM_TAGS:
            return struct.pack(">B", ITEM_TAGS[it])
        if it.startswith("new:"):
            return struct.pack(">BH", 8, labels.get(it[4:], 0))
        if it.startswith("newpc:"):
            return struct.pack(">BH", 8, int(it[6:]))
        if it.startswith("ref:"):
            return struct.pack(">BH", 7, pool.constant(it[4:]))
        if it.startswith("L"):
            return struct.pack(">BH", 7, pool.cls(it[1:]))
        if it.startswith("["):
            return struct.pack(">BH", 7, pool.cls(it))
        raise ValueError("bad frame item " + it)

    def _encode(self, words, pc, labels, pool, final):
        mnemonic, args = words[0], words[1:]
        opcode, length, letters = OPCODES[mnemonic]

        def branch(arg, size):
            if arg[0] in "+-":
                off = int(arg)
            else:
                off = labels.get(arg, pc) - pc if final else 0
            return struct.pack(">h" if size == 2 else ">i", off)

        out = bytearray([opcode])
        if mnemonic == "wide":
            inner = OPCODES[args[0]][0]
            out += struct.pack(">BH", inner, int(args[1]))
            if args[0] == "iinc":
                out += struct.pack(">h", int(args[2]))
            return bytes(out)
        if mnemonic in ("tableswitch", "lookupswitch"):
            out += bytes((4 - (pc + 1) % 4) % 4)
            if mnemonic == "tableswitch":
                low, high, default, targets = int(args[0]), int(args[1]), args[2], args[3:]
                out += branch(default, 4) + struct.pack(">ii", low, high)
                for t in targets:
                    out += branch(t, 4)
            else:
                default, pairs = args[0], args[1:]
                out += branch(default, 4) + struct.pack(">i", len(pairs))
                for p in pairs:
                    key, target = p.split(":")
                    out += struct.pack(">i", int(key)) + branch(target, 4)
            return bytes(out)
        for i, letter in enumerate(letters):
            arg = args[i] if i < len(args) else "0"
            if letter in "JW":
                out += branch(arg, 2 if letter == "J" else 4)
            elif letter in "CK":
                k = pool.constant(arg, _instruction_kind(mnemonic))
                out += struct.pack(">H" if letter == "C" else ">B", k)
            elif letter == "B" and arg in NEWARRAY_TYPES:
                out += struct.pack(">B", NEWARRAY_TYPES[arg])
            elif letter in "BL":
                out += struct.pack(">B", int(arg, 0) & 0xFF)
            elif letter == "b":
                out += struct.pack(">b", int(arg, 0))
            elif letter == "s":
                out += struct.pack(">h", int(arg, 0))
        return bytes(out)


def _items(text):
    """'[a b] [c]' -> (['a','b'], ['c'])"""
    lists = re.findall(r"\[([^\]]*)\]", text)
    while len(lists) < 2:
        lists.append("")
    return tuple(l.split() for l in lists[:2])


def assemble(text):
    """Returns (internal name, class file bytes)."""
    pool = Pool()
    name, super_name, interfaces, flags = None, "java/lang/Object", [], 0x21
    fields, methods, method = [], [], None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if method is not None:
            if line == "end":
                methods.append(method)
                method = None
            elif line.endswith(":") and len(words) == 1:
                method.items.append(("label", line[:-1]))
            elif words[0] == ".frame":
                method.items.append(("frame", _items(line[len(".frame"):])))
            elif words[0] == ".frameat":
                method.items.append(("frameat", (int(words[1]), _items(line.split(None, 2)[2] if len(words) > 2 else ""))))
            elif words[0] == ".catch":
                method.items.append(("catch", tuple(words[1:4]) + (words[4] if len(words) > 4 else None,)))
            elif words[0] == ".bytes":
                method.items.append(("bytes", [int(w, 0) & 0xFF for w in words[1:]]))
            else:
                method.items.append(("insn", words))
            continue
        if words[0] == "class":
            name = words[1]
        elif words[0] == "super":
            super_name = words[1]
        elif words[0] == "implements":
            interfaces.append(words[1])
        elif words[0] == "flags":
            flags = sum(ACCESS[w] for w in words[1:])
        elif words[0] == "field":
            fflags = sum(ACCESS[w] for w in words[1:-2])
            fields.append(struct.pack(">HHHH", fflags, pool.utf8(words[-2]), pool.utf8(words[-1]), 0))
        elif words[0] == "method":
            opts = dict(w.split("=") for w in words if "=" in w)
            plain = [w for w in words[1:] if "=" not in w]
            mflags = sum(ACCESS[w] for w in plain[:-2])
            method = Method(mflags, plain[-2], plain[-1], int(opts.get("stack", 4)), int(opts.get("locals", 4)))
        else:
            raise ValueError("unknown statement: " + line)
    this_index = pool.cls(name)
    super_index = pool.cls(super_name)
    iface = [pool.cls(i) for i in interfaces]
    method_bytes = [m.assemble(pool) for m in methods]
    out = struct.pack(">IHH", 0xCAFEBABE, 3, 45) + pool.data()
    out += struct.pack(">HHH", flags, this_index, super_index)
    out += struct.pack(">H", len(iface)) + b"".join(struct.pack(">H", i) for i in iface)
    out += struct.pack(">H", len(fields)) + b"".join(fields)
    out += struct.pack(">H", len(method_bytes)) + b"".join(method_bytes) + struct.pack(">H", 0)
    return name, out
