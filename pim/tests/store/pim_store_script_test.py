#!/usr/bin/env python3
"""scripts/pim-store against fresh device roots: the address book and calendar in exchange/ are
imported and exported; the export imported into a second fresh root exports to the same bytes,
and what the first export holds is checked line by line for the values of the input files.

usage: pim_store_script_test.py --build BUILD_DIR (the folder that holds the arm tree)"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "..", "scripts", "pim-store")


def run(env, *args):
    proc = subprocess.run([SCRIPT] + list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=600)
    text = proc.stdout.decode("utf-8", "replace")
    if proc.returncode != 0:
        raise RuntimeError("pim-store %s failed (status %d):\n%s" % (" ".join(args), proc.returncode, text))
    return [line for line in text.splitlines() if line.startswith(("imported", "exported"))]


def cycle(build, files, out):
    """Imports files into a fresh device root, exports into out: (console lines, exported bytes)."""
    with tempfile.TemporaryDirectory(prefix="mivo-pim-store-") as device:
        env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_BUILD_DIR=build, MIVO_PIM_STORE_NO_BUILD="1")
        lines = run(env, "import", *files) + run(env, "export", out)
    exported = {}
    for name in ("contacts.vcf", "calendar.vcs"):
        with open(os.path.join(out, name), "rb") as f:
            exported[name] = f.read()
    return lines, exported


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    a = ap.parse_args()
    inputs = [os.path.join(HERE, "exchange", name) for name in ("addressbook.vcf", "calendar.vcs")]
    failed = []
    with tempfile.TemporaryDirectory(prefix="mivo-pim-export-") as work:
        first_dir, second_dir = os.path.join(work, "first"), os.path.join(work, "second")
        lines, first = cycle(a.build, inputs, first_dir)
        want = ["imported 2 contacts, 1 events, 1 to-dos", "exported 2 contacts, 1 events, 1 to-dos"]
        if lines != want:
            failed.append("console %s, expected %s" % (lines, want))
        cards = first["contacts.vcf"].decode("utf-8")
        calendar = first["calendar.vcs"].decode("utf-8")
        for text, line in [(cards, "FN: Jane Doe"), (cards, "N: Doe;Jane;;;"), (cards, "TEL;CELL: +1 555 0002"),
                           (cards, "EMAIL;WORK: jane@example.com"), (cards, "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8: two=0Alines"),
                           (cards, "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8: Hans M=C3=BCller"),
                           (cards, "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8: M=C3=BCller;Hans;;;"),
                           (cards, "ADR;HOME: ;;Hauptstr. 1;Berlin;;10115;Germany"), (cards, "BDAY: 19800521T000000Z"),
                           (calendar, "SUMMARY: Stand-up"), (calendar, "RRULE: W1 MO WE FR #10"),
                           (calendar, "DTSTART: 20240108T090000Z"), (calendar, "SUMMARY: Send report"),
                           (calendar, "PRIORITY: 1")]:
            if line not in text.split("\r\n"):
                failed.append("no line %r in the export" % line)
        exported = [os.path.join(first_dir, name) for name in ("contacts.vcf", "calendar.vcs")]
        lines, second = cycle(a.build, exported, second_dir)
        if second != first:
            failed.append("the export imported and exported again differs")
    for f in failed:
        print(f)
    if not failed:
        print("import and export: the values of the files, the same bytes the second time")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
