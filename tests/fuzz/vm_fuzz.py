#!/usr/bin/env python3
"""Hostile class files through the whole VM: seeded mutations of small valid programs, each run
by `mivo -jar` (the JAR compiled in memory, then its main run) under qemu-arm.

Each case takes one seed JAR, changes one to three things in its class files (bytes flipped,
files cut short, constant indexes out of range or of another kind, branches into the middle of an
instruction, limits too small, handler rows and stack maps changed, a class its own super, names
and descriptors of referenced classes, fields and methods changed, access flags flipped, whole
class files swapped) and runs it with a time limit. A Java error, a refused class or a clean
failure status is what hostile input may get; a fault is a death by signal, an assertion or fatal
error of the VM, or a run that does not end in time although the same JAR compiles (`mivo
-compile`) in time: a compilation that hangs is a fault, a mutated program that loops is not.

With --stored each case is compiled into a stored image by `mivo -compile` and run by `mivo
-load` in a second process. With --install the seeds are MIDlet suites (`--seed-jar JAR:`): each
case is installed by `mivo -install`, run for a few seconds when it was installed, and the suites
are listed: the install must end with its status, and the list must hold the suite exactly when
the install said so (a refused suite leaves nothing, an installed one stays readable).

Cases are numbered; case N of seed S is always the same input (`--only N` replays it). Faulty
inputs are kept in OUT (`case-N.jar` with `case-N.txt`: the mutations and the VM's output).

usage: vm_fuzz.py [--mivo build/arm/mivo] [--stored|--install] [--emulator qemu-arm] [--seed-jar "JAR:MAIN [ARG...]" ...]
                  [--cases N] [--seed S] [--jobs J] [--timeout SEC] [--out DIR] [--only N ...]
Without --seed-jar it takes the translator test programs of the build tree.
Exit status 0 when no case faulted, 1 otherwise.
"""
import argparse
import concurrent.futures
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# What the VM says when it gives up in a way no input may cause.
FAULT_MARKS = ("*** ASSERTION FAILED", "OPL_os_fatalError", "qemu: uncaught target signal",
               "AddressSanitizer", "runtime error:", "Segmentation fault", "terminate called")

# Values that have broken readers before: zero, one past, signs, the ends of u2.
EDGE_U2 = [0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF]

# Descriptors a changed member reference may claim.
DESCRIPTORS = [b"I", b"J", b"D", b"Ljava/lang/Object;", b"[I", b"[[J", b"()V", b"(I)I", b"(J)V",
               b"(Ljava/lang/String;)Ljava/lang/Object;", b"()[[I", b"(IIIIIIII)V", b"", b"(", b"L;", b"[",
               b"(I", b"V", b"()", b"[V", b"LMissing;"]
CLASS_NAMES = [b"Missing", b"java/lang/Object", b"java/lang/String", b"[I", b"[Ljava/lang/Object;",
               b"java/lang/Runnable", b"java/lang/Math", b"java/lang/Integer", b"", b"java/lang/Throwable",
               b"javax/microedition/midlet/MIDlet", b"com/mivo/vm/VmStartup", b"[[[[[[[[I", b"a/../b"]


def put_u2(data, at, value):
    if 0 <= at and at + 2 <= len(data):
        data[at] = (value >> 8) & 0xFF
        data[at + 1] = value & 0xFF


def put_u1(data, at, value):
    if 0 <= at < len(data):
        data[at] = value & 0xFF


def replace_utf8(data, constant, text):
    """The class file with one Utf8 constant's text replaced (its length follows)."""
    n = (data[constant.at + 1] << 8) | data[constant.at + 2]
    body = constant.at + 3
    return data[:constant.at + 1] + bytearray(len(text).to_bytes(2, "big")) + bytearray(text) + data[body + n:]


def mutate_class(rng, data, others):
    """One change of a class file; answers (new bytes, what was done)."""
    lay = classfile.layout(data)
    kinds = ["flip", "cut", "insert"]
    if lay is not None:
        kinds += ["cpindex", "branch", "opcode", "limits", "handler", "stackmap", "super", "classname",
                  "member", "flags", "newarray", "codelength", "codeflip", "subroutine", "declared"] * 2
        if others:
            kinds.append("swap")
    kind = rng.choice(kinds)
    d = bytearray(data)
    if kind == "flip":
        for _ in range(rng.randint(1, 4)):
            d[rng.randrange(len(d))] ^= 1 << rng.randrange(8)
        return d, kind
    if kind == "cut":
        return d[:rng.randrange(len(d))], kind
    if kind == "insert":
        at = rng.randrange(len(d) + 1)
        return d[:at] + bytearray(rng.randrange(256) for _ in range(rng.randint(1, 8))) + d[at:], kind
    codes = [c for c in lay.codes if c.instructions]
    count = len(lay.constants)
    if kind == "cpindex":
        ops = [(i, o) for c in codes for i in c.instructions for o in i.operands if o[0] in "CK"]
        if not ops:
            return d, "cpindex (none)"
        ins, (letter, at) = rng.choice(ops)
        value = rng.choice([0, count, count + 1, rng.randrange(1, max(count, 2))] + EDGE_U2)
        if letter == "K":
            put_u1(d, at, value)
        else:
            put_u2(d, at, value)
        return d, "cpindex pc %d op %s -> %d" % (ins.pc, classfile.OPCODES[ins.opcode][0], value)
    if kind == "branch":
        ops = [(c, i, o) for c in codes for i in c.instructions for o in i.operands if o[0] in "JW"]
        if not ops:
            return d, "branch (none)"
        code, ins, (letter, at) = rng.choice(ops)
        target = rng.choice([rng.randrange(code.length + 1), code.length, -1, ins.pc + 1, 0x7FFF, 65536])
        offset = target - ins.pc
        if letter == "J":
            put_u2(d, at, offset & 0xFFFF)
        else:
            d[at:at + 4] = (offset & 0xFFFFFFFF).to_bytes(4, "big")
        return d, "branch pc %d -> %d" % (ins.pc, target)
    if kind == "opcode":
        if not codes:
            return d, "opcode (none)"
        ins = rng.choice(rng.choice(codes).instructions)
        op = rng.choice([rng.randrange(256), rng.choice(list(classfile.OPCODES))])
        d[ins.at] = op
        return d, "opcode pc %d -> 0x%02x" % (ins.pc, op)
    if kind == "limits":
        if not lay.codes:
            return d, "limits (none)"
        code = rng.choice(lay.codes)
        which = rng.randrange(2)
        old = (d[code.at + 2 * which] << 8) | d[code.at + 2 * which + 1]
        value = rng.choice([0, max(old - 1, 0), max(old - 2, 0), 0xFFFF, old + 1])
        put_u2(d, code.at + 2 * which, value)
        return d, "%s -> %d" % (("max_stack", "max_locals")[which], value)
    if kind == "handler":
        rows = [(c, r) for c in lay.codes for r in c.handlers]
        if not rows:
            return d, "handler (none)"
        code, row = rng.choice(rows)
        field = rng.randrange(4)
        if field == 3:
            value = rng.choice([0, count, rng.randrange(1, max(count, 2))] + EDGE_U2)
        else:
            value = rng.choice([rng.randrange(code.length + 1), code.length, 0, 0xFFFF])
        put_u2(d, row + 2 * field, value)
        return d, "handler %s -> %d" % (("start", "end", "handler", "catch_type")[field], value)
    if kind == "stackmap":
        maps = [c.stack_map for c in lay.codes if c.stack_map and c.stack_map[1] >= 2]
        if not maps:
            return d, "stackmap (none)"
        at, length = rng.choice(maps)
        pos = at + 2 * rng.randrange(length // 2)
        value = rng.choice(EDGE_U2 + [rng.randrange(65536), rng.randrange(16)])
        put_u2(d, pos, value)
        return d, "stackmap +%d -> %d" % (pos - at, value)
    if kind == "super":
        this = (d[lay.this_at] << 8) | d[lay.this_at + 1]
        classes = [c.index for c in lay.by_tag(7)]
        choice = rng.randrange(4)
        if choice == 0:
            put_u2(d, lay.super_at, this)
            return d, "super = this"
        if choice == 1 and lay.interfaces:
            put_u2(d, rng.choice(lay.interfaces), this)
            return d, "interface = this"
        if choice == 2:
            value = rng.choice(classes + [0, count])
            put_u2(d, lay.super_at, value)
            return d, "super -> #%d" % value
        value = rng.choice(classes + [0, count])
        put_u2(d, lay.this_at, value)
        return d, "this -> #%d" % value
    if kind == "classname":
        # A referenced class renamed: absent, or another class, array or interface in its place.
        names = {}
        for c in lay.by_tag(7):
            ref = (d[c.at + 1] << 8) | d[c.at + 2]
            if 0 < ref < count and lay.constants[ref] is not None and lay.constants[ref].tag == 1:
                names[ref] = lay.constants[ref]
        if not names:
            return d, "classname (none)"
        constant = rng.choice(sorted(names.values(), key=lambda c: c.index))
        text = rng.choice(CLASS_NAMES + [classfile.utf8_text(d, constant) + b"X"])
        return replace_utf8(d, constant, text), "class %s -> %s" % (classfile.utf8_text(d, constant), text)
    if kind == "member":
        # A field's or method's name or descriptor changed where it is referenced or declared.
        nats = lay.by_tag(12)
        if not nats:
            return d, "member (none)"
        nat = rng.choice(nats)
        which = rng.randrange(2)
        ref = (d[nat.at + 1 + 2 * which] << 8) | d[nat.at + 2 + 2 * which]
        if not (0 < ref < count) or lay.constants[ref] is None or lay.constants[ref].tag != 1:
            return d, "member (odd)"
        constant = lay.constants[ref]
        old = classfile.utf8_text(d, constant)
        text = rng.choice(DESCRIPTORS) if which else rng.choice([b"missing", b"<init>", b"<clinit>", b"", old + b"x"])
        return replace_utf8(d, constant, text), "member %s -> %s" % (old, text)
    if kind == "flags":
        if rng.randrange(3) == 0 or not lay.members:
            at, what = lay.this_at - 2, "class"
        else:
            at, what = rng.choice(lay.members), "member"
        bit = rng.choice([0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x200, 0x400, 0x800])
        d[at + (0 if bit > 0xFF else 1)] ^= (bit >> 8) if bit > 0xFF else bit
        return d, "%s flags ^ 0x%x" % (what, bit)
    if kind == "newarray":
        ops = [i for c in codes for i in c.instructions
               if classfile.OPCODES[i.opcode][0] in ("newarray", "multianewarray", "anewarray")]
        if not ops:
            return d, "newarray (none)"
        ins = rng.choice(ops)
        name = classfile.OPCODES[ins.opcode][0]
        if name == "multianewarray":
            value = rng.choice([0, 1, 255, 7])
            put_u1(d, ins.at + 3, value)
        elif name == "newarray":
            value = rng.choice([0, 3, 12, 255, 2])
            put_u1(d, ins.at + 1, value)
        else:
            value = rng.choice([0, count, 1])
            put_u2(d, ins.at + 1, value)
        return d, "%s pc %d operand -> %d" % (name, ins.pc, value)
    if kind == "codelength":
        if not lay.codes:
            return d, "codelength (none)"
        code = rng.choice(lay.codes)
        value = rng.choice([0, 1, code.length - 1, code.length + 1, 65535, 65536, 0x7FFFFFFF])
        d[code.at + 4:code.at + 8] = (value & 0xFFFFFFFF).to_bytes(4, "big")
        return d, "code_length %d -> %d" % (code.length, value)
    if kind == "codeflip":
        # Bits flipped inside one method's code: operands and opcodes alike, the rest intact.
        spans = [c for c in lay.codes if 0 < c.length and c.code_at + c.length <= len(d)]
        if not spans:
            return d, "codeflip (none)"
        code = rng.choice(spans)
        pcs = []
        for _ in range(rng.randint(1, 3)):
            pc = rng.randrange(code.length)
            d[code.code_at + pc] ^= 1 << rng.randrange(8)
            pcs.append(pc)
        return d, "code bits flipped at pc %s" % pcs
    if kind == "subroutine":
        # The subroutines of old compilers: a goto made a jsr, or an instruction made a ret of a
        # local that holds no return address (or of one past the limit).
        gotos = [i for c in codes for i in c.instructions if classfile.OPCODES[i.opcode][0] in ("goto", "goto_w")]
        if gotos and rng.randrange(2) == 0:
            ins = rng.choice(gotos)
            d[ins.at] = 0xA8 if classfile.OPCODES[ins.opcode][0] == "goto" else 0xC9
            return d, "pc %d goto -> jsr" % ins.pc
        wide = [(c, i) for c in lay.codes for i in c.instructions if classfile.OPCODES[i.opcode][1] >= 2]
        if not wide:
            return d, "subroutine (none)"
        code, ins = rng.choice(wide)
        max_locals = (d[code.at + 2] << 8) | d[code.at + 3]
        local = rng.choice([0, max(max_locals - 1, 0), max_locals, 255])
        d[ins.at] = 0xA9
        d[ins.at + 1] = local
        for k in range(2, classfile.OPCODES[ins.opcode][1]):
            d[ins.at + k] = 0x00  # nop
        return d, "pc %d -> ret %d" % (ins.pc, local)
    if kind == "declared":
        # A declared field's or method's descriptor replaced where the member is declared.
        members = [at for at in lay.members if at + 6 <= len(d)]
        if not members:
            return d, "declared (none)"
        at = rng.choice(members)
        ref = (d[at + 4] << 8) | d[at + 5]
        if not (0 < ref < count) or lay.constants[ref] is None or lay.constants[ref].tag != 1:
            return d, "declared (odd)"
        constant = lay.constants[ref]
        old = classfile.utf8_text(d, constant)
        text = rng.choice(DESCRIPTORS + [old[:-1], old + b";", old.replace(b"I", b"J"), old.replace(b")", b"")])
        return replace_utf8(d, constant, text), "declared %s -> %s" % (old, text)
    # swap: another class's bytes under this name
    return bytearray(rng.choice(others)), "swapped with another class file"


def make_case(rng, seed_jar):
    """The mutated JAR's bytes and what was changed."""
    with zipfile.ZipFile(seed_jar) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist()]
    classes = [i for i, (info, _) in enumerate(entries) if info.filename.endswith(".class")]
    notes = []
    for _ in range(rng.randint(1, 3)):
        target = rng.choice(classes)
        info, data = entries[target]
        others = [entries[i][1] for i in classes if i != target]
        data, what = mutate_class(rng, data, others)
        entries[target] = (info, bytes(data))
        notes.append("%s: %s" % (info.filename, what))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info.filename, data)
    return out.getvalue(), notes


def run(cmd, timeout, root, **extra):
    # Each run has a device root of its own: one VM runs per root.
    env = dict(os.environ, MIVO_DEVICE_ROOT=root, **extra)
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        return p.returncode, p.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b"").decode("utf-8", "replace")


def verdict(status, output):
    """None for an answer hostile input may get, else what went wrong."""
    if status is not None and status < 0:
        return "signal %d" % -status
    for mark in FAULT_MARKS:
        if mark in output:
            return mark
    return None


def one_case(args, number, work):
    rng = random.Random("%d:%d" % (args.seed, number))
    seed_jar, main, main_args = rng.choice(args.seed_jar)
    data, notes = make_case(rng, seed_jar)
    jar = os.path.join(work, "case-%d.jar" % number)
    with open(jar, "wb") as f:
        f.write(data)
    emulator = [args.emulator] if args.emulator else []
    root = os.path.join(work, "root-%d" % number)
    obj = jar + ".obj"
    outcome = "ok"
    if args.install:
        status, output, fault = install_road(args, emulator, jar, root)
        outcome = "installed" if status == 3 else "refused"
    elif args.stored:
        # Compiled into a stored image by one process, loaded and run by another.
        status, output = run(emulator + [args.mivo, "-compile", jar, obj, main], args.timeout, root)
        fault = verdict(status, output) or ("compilation hangs" if status is None else None)
        if not fault and status == 0:
            status, output = run(emulator + [args.mivo, "-load", jar, obj, main] + main_args, args.timeout, root)
            fault = verdict(status, output)
            outcome = "program loops" if status is None else outcome
    else:
        status, output = run(emulator + [args.mivo, "-jar", jar, main] + main_args, args.timeout, root)
        fault = verdict(status, output)
    if status is None and not args.stored and not args.install:
        # The program may loop on its own; the compilation alone must end.
        c_status, c_output = run(emulator + [args.mivo, "-compile", jar, obj, main], args.timeout, root)
        fault = verdict(c_status, c_output) or ("compilation hangs" if c_status is None else None)
        outcome = "program loops"
    if os.path.exists(obj):
        os.unlink(obj)
    if fault:
        os.makedirs(args.out, exist_ok=True)
        kept = os.path.join(args.out, "case-%d.jar" % number)
        os.replace(jar, kept)
        with open(os.path.join(args.out, "case-%d.txt" % number), "w") as f:
            f.write("seed %d case %d: %s, %s %s\n%s\n\n%s" % (args.seed, number, fault, os.path.basename(seed_jar),
                                                            main, "\n".join(notes), output[-4000:]))
        return number, "fault: " + fault, notes
    os.unlink(jar)
    shutil.rmtree(root, ignore_errors=True)
    return number, outcome, [summary(status, output)]


def suites_listed(output):
    """The suites `mivo -list` shows: a line "[N]" each (after the console's prefix, if any)."""
    return len(re.findall(r"^(?:\[JAVA\])?\[\d+\]\s*$", output, re.M))


def install_road(args, emulator, jar, root):
    """The road of a suite from the network: `mivo -install` (verified and compiled into its stored
    image), then `-run 1` for a few seconds when it was installed. Afterwards `-list` must answer
    and show the suite exactly when the install said it was installed: a refusal leaves nothing
    behind, an install leaves a suite the manager can read."""
    status, output = run(emulator + [args.mivo, "-install", jar, "-force"], args.timeout, root)
    fault = verdict(status, output) or ("install hangs" if status is None else None)
    if not fault and status not in (3, 4):
        fault = "install ended with status %s" % status
    installed = status == 3
    if not fault and installed:
        r_status, r_output = run(emulator + [args.mivo, "-run", "1", "-midletNum", "1"], args.timeout, root,
                                 MIVO_SECONDS="3")
        output += "\n--- run\n" + r_output
        fault = verdict(r_status, r_output) or ("run does not end" if r_status is None else None)
    if not fault:
        l_status, l_output = run(emulator + [args.mivo, "-list"], args.timeout, root)
        output += "\n--- list\n" + l_output
        fault = verdict(l_status, l_output)
        if not fault and (l_status != 3 or suites_listed(l_output) != (1 if installed else 0)):
            fault = "list after the install: status %s, %d suites" % (l_status, suites_listed(l_output))
    return status, output, fault


def summary(status, output):
    """The kind of answer a run got, for the tally: its status and the first error it names."""
    for line in output.splitlines():
        m = re.search(r"(mivo: .*?:|[\w.]*(Error|Exception)\b)", line)
        if m:
            return "status %s, %s" % (status, re.sub(r"\d+", "N", m.group(1))[:70])
    return "status %s" % status


def default_seeds():
    """The build tree's JARs of Java test programs whose main class ends their name
    (java_translator_Loops.jar: Loops)."""
    base = os.path.join(ROOT, "build", "arm", "tests", "java")
    seeds = []
    for folder, _, files in os.walk(base):
        for name in sorted(files):
            if not name.endswith(".jar"):
                continue
            main = name[:-4].rpartition("_")[2]
            path = os.path.join(folder, name)
            with zipfile.ZipFile(path) as z:
                if main + ".class" in z.namelist():
                    seeds.append((path, main, []))
    return seeds


def parse_seed(text):
    """JAR:MAIN, then the program's arguments after spaces (a kernel's small size); JAR: for a
    MIDlet suite on the install road."""
    head, _, rest = text.partition(" ")
    jar, _, main = head.rpartition(":")
    return jar, main, rest.split()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--mivo", default=os.path.join(ROOT, "build", "arm", "mivo"))
    ap.add_argument("--emulator", default="qemu-arm")
    ap.add_argument("--seed-jar", action="append", type=parse_seed, default=[])
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--out", default="vm-fuzz-faults")
    ap.add_argument("--only", type=int, action="append")
    ap.add_argument("--stored", action="store_true", help="compile into a stored image, then load and run it")
    ap.add_argument("--install", action="store_true",
                    help="install each case as a suite (seed JARs are MIDlet suites), run it, list the suites")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    if not args.seed_jar:
        args.seed_jar = default_seeds()
    if not args.seed_jar:
        sys.exit("vm_fuzz: no seed JARs (build the arm tree, or give --seed-jar JAR:MAIN)")
    numbers = args.only or range(args.first, args.first + args.cases)
    faults, outcomes = 0, {}
    with tempfile.TemporaryDirectory(prefix="vm-fuzz-") as work:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for number, outcome, notes in pool.map(lambda n: one_case(args, n, work), numbers):
                key = outcome if outcome.startswith("fault") else outcome + ": " + notes[0]
                outcomes[key] = outcomes.get(key, 0) + 1
                if outcome.startswith("fault"):
                    faults += 1
                    print("case %d: %s\n  %s" % (number, outcome, "\n  ".join(notes)), flush=True)
                elif args.verbose:
                    print("case %d: %s %s" % (number, outcome, notes[0]), flush=True)
    for key, n in sorted(outcomes.items(), key=lambda kv: -kv[1])[:25]:
        print("%6d  %s" % (n, key))
    print("%d cases, %d faults" % (len(numbers), faults))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
