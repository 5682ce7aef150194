#!/usr/bin/env python3
"""Seeded mutations of a suite's descriptor, manifest and archive through the installer's checks.

A device root holds one installed suite ("Before", installed by `mivo -install`). Each case is
the Hello suite with one of its three parts mutated (bytes flipped, inserted, deleted or
repeated; lines dropped, doubled or given hostile values; archive sizes and offsets made to lie;
files cut short). The install probe runs every case in one VM life ("checks:" mode: all the
installer's checks, stopping where compilation would begin) and must answer each with
"accepted" or a reason: an exception other than the installer's own is a fault. Afterwards the
installed suite's files are byte for byte what they were, no temporary file is left, and the
command line still lists and runs it. A case that is accepted is also installed for real now
and then (every ACCEPTED_INSTALL_EVERY-th), through `mivo -install`, which must end with status
3 and the suite listed, or 4 and a reason.

2000 cases by default (the stress run passes 100000), in VM lives of BATCH cases.

usage: install_fuzz.py --mivo MIVO [--emulator QEMU] --hello JAR --probe PROBE_VM [--cases N] [--seed S]"""
import argparse
import io
import os
import random
import shutil
import struct
import sys
import zipfile

from ams_device import FAILURES, DeviceRoot, check
from install_test import descriptor, patched_jar, snapshot

BATCH = 2000
ACCEPTED_INSTALL_EVERY = 400

# Values that have broken parsers: empty, signs, huge numbers, control and non-ASCII text,
# escapes, long texts and separators.
HOSTILE_VALUES = [
    "", " ", "0", "-1", "-5", "+1", "2147483648", "99999999999999999999", "1.0.0.1", "1..0", ".1", "1.",
    "NaN", "\x00", "\x01\x02", "\x7f", "%20", "%", "%zz", "a\rb", "\u00e9\u20ac\U0001F600", ":", ",,,",
    "file:///", "http://", "http://[::1", "x" * 300, "y" * 40000, "MIDP-1.0 MIDP-3.0", "CLDC-", "CLDC-1.x",
    " , , ", "Hello, /hello.png, hello.Missing", "Hello, , ",
]

ATTRIBUTES = ["MIDlet-Name", "MIDlet-Vendor", "MIDlet-Version", "MIDlet-Jar-URL", "MIDlet-Jar-Size", "MIDlet-1",
              "MIDlet-2", "MicroEdition-Profile", "MicroEdition-Configuration", "MIDlet-Data-Size",
              "MIDlet-Permissions", "MIDlet-Permissions-Opt", "MIDlet-Push-1", "Runtime-Execution-Environment",
              "MIDlet-Delete-Notify", "MIDlet-Jar-RSA-SHA1", "MIDlet-Certificate-1-1", "MIDlet-Description"]


def mutate_bytes(rng, data):
    """One to four byte-level changes: flip, insert, delete, repeat a span, or cut the end."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(5)
        at = rng.randrange(len(data) + 1) if data else 0
        if op == 0 and data:
            at = min(at, len(data) - 1)
            data[at] ^= 1 << rng.randrange(8)
        elif op == 1:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
        elif op == 2:
            del data[at:at + rng.randint(1, 16)]
        elif op == 3:
            span = data[at:at + rng.randint(1, 64)]
            data[at:at] = span * rng.randint(1, 8)
        else:
            del data[at:]
    return bytes(data)


def mutate_lines(rng, text):
    """Attribute-level changes: drop, double or swap lines, hostile values, new attributes,
    other line ends."""
    lines = text.split(b"\n")
    for _ in range(rng.randint(1, 3)):
        op = rng.randrange(6)
        i = rng.randrange(len(lines)) if lines else 0
        if op == 0 and lines:
            del lines[i]
        elif op == 1 and lines:
            lines.insert(i, lines[i])
        elif op == 2 and len(lines) > 1:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif op == 3:
            value = rng.choice(HOSTILE_VALUES).encode("utf-8")
            name = rng.choice(ATTRIBUTES).encode("ascii")
            lines = [l for l in lines if not l.startswith(name + b":")] + [name + b": " + value]
        elif op == 4:
            lines.append(("X-Extra-%d: %s" % (rng.randrange(1000), rng.choice(HOSTILE_VALUES))).encode("utf-8"))
        else:
            return rng.choice([b"\r\n", b"\r", b"\n ", b"\n\n"]).join(lines)
    return b"\n".join(lines)


def zip_with_manifest(src, manifest):
    """The archive src with its manifest replaced by the bytes given."""
    out = io.BytesIO()
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, manifest if item.filename == "META-INF/MANIFEST.MF" else zin.read(item.filename))
    return out.getvalue()


def lie_in_directory(rng, data):
    """A central-directory field (sizes, offset, name length, method, CRC) set to a lying value."""
    at = [i for i in range(len(data) - 4) if data[i:i + 4] == b"PK\x01\x02"]
    if not at:
        return mutate_bytes(rng, data)
    entry = rng.choice(at)
    field, width = rng.choice([(20, 4), (24, 4), (42, 4), (28, 2), (10, 2), (16, 4), (30, 2)])
    value = rng.choice([0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x10000, rng.randrange(1 << (8 * width))]) % (1 << (8 * width))
    return data[:entry + field] + value.to_bytes(width, "little") + data[entry + field + width:]


class Suite:
    """The parts of the Hello suite that the cases mutate."""

    def __init__(self, hello, work):
        self.jar = open(hello, "rb").read()
        with zipfile.ZipFile(hello) as z:
            self.manifest = z.read("META-INF/MANIFEST.MF")
        self.jad = descriptor(len(self.jar), jar_url="case.jar")

    def case(self, rng):
        """(descriptor, archive) of one mutated case."""
        part = rng.randrange(3)
        jar = self.jar
        if part == 1:
            manifest = mutate_lines(rng, self.manifest) if rng.random() < 0.6 else mutate_bytes(rng, self.manifest)
            jar = zip_with_manifest(io.BytesIO(self.jar), manifest)
        elif part == 2:
            jar = lie_in_directory(rng, jar) if rng.random() < 0.5 else mutate_bytes(rng, jar)
        jad = descriptor(len(jar), jar_url="case.jar")
        if part == 0:
            jad = mutate_lines(rng, jad) if rng.random() < 0.6 else mutate_bytes(rng, jad)
        return jad, jar


def own_files(files):
    """The files of the suite installed before (storage name s1_)."""
    return dict((k, v) for k, v in files.items() if k.startswith("s1_"))


def run_batch(args, dev, suite, rng, first, count, kept):
    """Writes cases first .. first + count - 1, runs them in one probe life; answers the
    accepted ones."""
    folder = os.path.join(dev.root, "cases")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    addresses = []
    for n in range(first, first + count):
        jad, jar = suite.case(rng)
        os.makedirs(os.path.join(folder, str(n)))
        with open(os.path.join(folder, str(n), "case.jad"), "wb") as f:
            f.write(jad)
        with open(os.path.join(folder, str(n), "case.jar"), "wb") as f:
            f.write(jar)
        addresses.append("file:////cases/%d/case.jad" % n)
    with open(os.path.join(folder, "list.txt"), "w") as f:
        f.write("\n".join(addresses) + "\n")
    out, status, log = dev.run("checks:/cases/list.txt", vm=args.probe, script=None)
    answers = [l for l in out if l.startswith("case.jad: ")]
    check("cases %d-%d all answered, the VM ended normally" % (first, first + count - 1),
          (len(answers), status), (count, 0), log[-20:])
    accepted = []
    faults = []
    for n, line in zip(range(first, first + count), answers):
        answer = line[len("case.jad: "):]
        if answer == "accepted":
            accepted.append(n)
        elif answer.startswith("FAULT") or not answer.strip():
            faults.append("case %d: %s" % (n, answer))
    check("cases %d-%d: accepted or refused with a reason" % (first, first + count - 1), faults, [])
    kept.update((n, os.path.join(folder, str(n))) for n in accepted[:1])
    return accepted


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--cases", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=47)
    args = parser.parse_args()

    dev = DeviceRoot(args, "mivo-install-fuzz-")
    inbox = os.path.join(dev.root, "inbox")
    os.makedirs(inbox)
    patched_jar(args.hello, os.path.join(inbox, "before.jar"), MIDlet_Name="Before")
    with open(os.path.join(inbox, "before.jad"), "wb") as f:
        f.write(descriptor(os.path.getsize(os.path.join(inbox, "before.jar")), name="Before", jar_url="before.jar"))
    out, status, log = dev.run("-install", "file:////inbox/before.jad")
    check("the suite installed before", (out, status), ([], 3), log)
    before = snapshot(dev)

    suite = Suite(args.hello, dev.root)
    rng = random.Random(args.seed)
    accepted = 0
    for first in range(0, args.cases, BATCH):
        kept = {}
        accepted += len(run_batch(args, dev, suite, rng, first, min(BATCH, args.cases - first), kept))
        check("cases up to %d leave the installed suite and no temporary file" % (first + BATCH - 1),
              snapshot(dev) == before, True)
        # An accepted case installs for real and is removed again: the command line's answer.
        for n, folder in sorted(kept.items())[:1 if first % (BATCH * 5) == 0 else 0]:
            dest = os.path.join(dev.root, "accepted")
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(folder, dest)
            out, status, log = dev.run("-install", "file:////accepted/case.jad")
            listed, _, _ = dev.run("-list")
            indexes = [l.strip("[]") for l in listed if l.startswith("[")]
            names = [l[len("  Name: "):] for l in listed if l.startswith("  Name: ")]
            installed = status == 3 and out == [] and len(indexes) == 2
            check("accepted case %d installs, or fails with a reason" % n,
                  installed or (status == 4 and len(out) > 0 and all(l.strip() for l in out)), True, log)
            if installed and "Before" in names and len(names) == 2:
                dev.run("-remove", indexes[names.index("Before") ^ 1])
            # The database's next storage name has moved on; the installed suite's files have not.
            after = snapshot(dev)
            check("accepted case %d leaves the suite installed before" % n,
                  (own_files(after), sorted(after)), (own_files(before), sorted(before)))
            before = after
    out, status, log = dev.run("-run", "1")
    check("the suite installed before still runs", (out, status), (["Hello from Before 1.0"], 3), log)
    print("%d cases, %d accepted" % (args.cases, accepted))
    dev.close()
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
