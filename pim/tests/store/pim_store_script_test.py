#!/usr/bin/env python3
"""scripts/pim-store against fresh device roots: the address book and calendar in exchange/ are
imported and exported; the export imported into a second fresh root exports to the same bytes,
and what the first export holds is checked line by line for the values of the input files. Beside
a mivo that runs on the device root, an import says in one line to close it first.

usage: pim_store_script_test.py --build BUILD_DIR (the folder that holds the arm tree)"""
import argparse
import os
import signal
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


def same_names_and_a_bad_file(build):
    """Two files of one name from two folders both come in; a file that is no vCard fails the
    import by its name and leaves the store empty."""
    failed = []
    card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:%s;Ann\r\nEND:VCARD\r\n"
    with tempfile.TemporaryDirectory(prefix="mivo-pim-names-") as work:
        paths = []
        for folder, family in (("phone1", "First"), ("phone2", "Second"), ("odd", None)):
            os.makedirs(os.path.join(work, folder))
            name = "contacts.vcf" if family else "100% junk.vcf"
            paths.append(os.path.join(work, folder, name))
            with open(paths[-1], "w") as f:
                f.write(card % family if family else "no card here\n")
        device = os.path.join(work, "device")
        env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_BUILD_DIR=build, MIVO_PIM_STORE_NO_BUILD="1")
        lines = run(env, "import", paths[0], paths[1]) + run(env, "export", os.path.join(work, "out"))
        with open(os.path.join(work, "out", "contacts.vcf"), "rb") as f:
            cards = f.read().decode("utf-8").split("\r\n")
        if lines[0] != "imported 2 contacts, 0 events, 0 to-dos" or "N: First;Ann;;;" not in cards \
                or "N: Second;Ann;;;" not in cards:
            failed.append("two files named contacts.vcf: %s, exported %s" % (lines, cards))
        device = os.path.join(work, "device2")
        env = dict(env, MIVO_DEVICE_ROOT=device)
        proc = subprocess.run([SCRIPT, "import", paths[0], paths[2]], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=600)
        text = proc.stdout.decode("utf-8", "replace")
        if proc.returncode != 4 or "cannot import 100% junk.vcf" not in text or "Exception\n\tat" in text:
            failed.append("a bad file: status %d, said %r" % (proc.returncode, text))
        lines = run(env, "export", os.path.join(work, "out2"))
        if lines != ["exported 0 contacts, 0 events, 0 to-dos"]:
            failed.append("a bad file left the store with %s" % lines)
    return failed


def refused_while_mivo_runs(build):
    """While a mivo runs on the device root (here the manager headless; the same in its window),
    an import says in one line to close it first and that the file is left as it is, and ends
    with status 4."""
    with tempfile.TemporaryDirectory(prefix="mivo-pim-running-") as device:
        env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_BUILD_DIR=build, MIVO_PIM_STORE_NO_BUILD="1")
        for name in ("MIVO_WINDOW", "MIVO_INPUT", "MIVO_SECONDS"):
            env.pop(name, None)
        emulator = [] if os.uname().machine.startswith(("arm", "aarch64")) else ["qemu-arm"]
        manager = subprocess.Popen(emulator + [os.path.join(build, "arm", "mivo")], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            said = ""
            while "runs headless" not in said:  # the manager says so once it runs
                line = manager.stderr.readline()
                if not line:
                    return ["the manager did not start: %r" % said]
                said += line
            card = os.path.join(device, "card.vcf")
            with open(card, "w") as f:
                f.write("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jane\r\nEND:VCARD\r\n")
            proc = subprocess.run([SCRIPT, "import", card], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=600)
            text = proc.stdout.decode("utf-8", "replace")
            if not os.path.exists(card):
                return ["an import beside a running mivo took the file away"]
            lines = [l for l in text.splitlines() if l.strip()]
            want = "pim-store: mivo runs on %s (pid %d), so nothing was imported: close it" % (device, manager.pid)
            if proc.returncode != 4 or len(lines) != 1 or not lines[0].startswith(want):
                return ["an import beside a running mivo: status %d, said %r" % (proc.returncode, text)]
        finally:
            os.killpg(manager.pid, signal.SIGKILL)
            manager.wait()
    return []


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
    failed += same_names_and_a_bad_file(a.build)
    failed += refused_while_mivo_runs(a.build)
    for f in failed:
        print(f)
    if not failed:
        print("import and export: the values of the files, the same bytes the second time")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
