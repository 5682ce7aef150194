#!/usr/bin/env python3
"""The suite database on the device: golden files load and save byte for byte, damaged and
unknown lines, recovery from a save cut short, and a process killed (SIGKILL) at random points
of many saves never leaves a database that loses a committed suite or fails to load.

usage: suite_db.py --vm VM [--emulator QEMU] --fixtures DIR

VM is the executable of SuiteDbTest (ams/tests/suite_db). Each case gets a fresh device root;
the database lies in its base directory (the default "File.basedir", /Windows/appdb/). The
kill loop makes 450 saves (the file then passes the 65535 bytes of one string) with kills at
random points; 1000 with MIVO_STRESS=1."""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

BASE = os.path.join("Windows", "appdb")
FAILURES = []


def utf_file(text):
    """The text as one writeUTF string (the fixtures are small)."""
    data = text.encode("utf-8")
    assert len(data) <= 65535
    return struct.pack(">H", len(data)) + data


def strings_of(data):
    """The writeUTF strings of a file; raises ValueError when the file does not end after one."""
    out, at = [], 0
    while at < len(data):
        if at + 2 > len(data):
            raise ValueError("length cut at %d" % at)
        n = struct.unpack(">H", data[at:at + 2])[0]
        if at + 2 + n > len(data):
            raise ValueError("string cut at %d" % at)
        out.append(data[at + 2:at + 2 + n].decode("utf-8"))
        at += 2 + n
    return out


class Device:
    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="mivo-db-")
        self.base = os.path.join(self.root, BASE)
        os.makedirs(self.base)

    def path(self, name):
        return os.path.join(self.base, name)

    def put(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def get(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def command(self, *vm_args):
        return ([self.args.emulator] if self.args.emulator else []) + [self.args.vm] + list(vm_args)

    def env(self):
        return dict(os.environ, MIVO_DEVICE_ROOT=self.root)

    def run(self, *vm_args):
        p = subprocess.run(self.command(*vm_args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=self.env(), timeout=600)
        return console(p.stdout), p.returncode

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def console(raw):
    return [l[len("[JAVA]"):] for l in raw.decode("utf-8", "replace").splitlines() if l.startswith("[JAVA]")]


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + detail))
    if not ok:
        FAILURES.append(name)


def fixture(args, name):
    with open(os.path.join(args.fixtures, name), encoding="utf-8") as f:
        return f.read()


def golden(args):
    for name in ("nested", "tck_hidden_folder"):
        dev = Device(args)
        original = utf_file(fixture(args, name + ".txt"))
        dev.put("selector.utf", original)
        out, status = dev.run("load")
        check(name + " loads", out == fixture(args, name + ".load").splitlines(), "\n".join(out))
        out, status = dev.run("save")
        check(name + " saves byte for byte", out == ["saved"] and dev.get("selector.utf") == original,
              "%r / %r" % (out, dev.get("selector.utf")[:80]))
        check(name + " leaves no temporary file", not os.path.exists(dev.path("selector.wrt")))
        dev.close()


def damaged(args):
    for name in ("unknown_tag", "num_mismatch"):
        dev = Device(args)
        dev.put("selector.utf", utf_file(fixture(args, name + ".txt")))
        out, status = dev.run("load")
        check(name, out == fixture(args, name + ".load").splitlines(), "\n".join(out))
        dev.close()


def recovery(args):
    nested = utf_file(fixture(args, "nested.txt"))
    expected = fixture(args, "nested.load").splitlines()
    empty = ["nextroot 0"]
    # (selector.utf, selector.wrt, tree loaded, selector.utf afterwards)
    cases = [
        ("both: the temporary file is discarded", nested, nested[:-40], expected, nested),
        ("only a complete temporary file: it becomes the database", None, nested, expected, nested),
        ("only a temporary file cut short: discarded", None, nested[:-40], empty, None),
    ]
    for title, utf, wrt, tree, after in cases:
        dev = Device(args)
        if utf is not None:
            dev.put("selector.utf", utf)
        dev.put("selector.wrt", wrt)
        out, status = dev.run("load")
        left = dev.get("selector.utf") if os.path.exists(dev.path("selector.utf")) else None
        check("recovery, " + title, out == tree and left == after
              and not os.path.exists(dev.path("selector.wrt")), "\n".join(out))
        dev.close()


def run_then_kill(proc, delay, after_first_save):
    """Lets the process run for delay seconds, counted from its first "committed" line when
    after_first_save, and then kills it (SIGKILL) unless it has ended; answers (output, ended)."""
    lines = []
    saved = threading.Event()

    def read():
        for line in proc.stdout:
            lines.append(line)
            if line.startswith(b"[JAVA]committed "):
                saved.set()
        saved.set()  # the output ended: no save is coming
    reader = threading.Thread(target=read)
    reader.start()
    if after_first_save:
        saved.wait()
    try:
        proc.wait(timeout=delay)
        ended = True
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        ended = False
    reader.join()
    return b"".join(lines), ended


def kills(args, total):
    seed = int(os.environ.get("MIVO_SEED", "0")) or random.randrange(1, 1 << 30)
    rng = random.Random(seed)
    dev = Device(args)
    committed, killed, runs = 0, 0, 0
    while True:
        runs += 1
        proc = subprocess.Popen(dev.command("grow", str(total)), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, env=dev.env())
        # Every other run counts its delay from its first save instead of its start: kills still
        # fall while the database loads (and recovers), yet on a machine that takes longer than
        # the delay to start, the loop still gains at least one save every two runs.
        raw, finished = run_then_kill(proc, rng.uniform(0.2, 3.0), after_first_save=runs % 2 == 0)
        if not finished:
            killed += 1
        lines = [l for l in console(raw) if l.startswith("committed ")]
        if lines:
            committed = int(lines[-1].split()[1])
        out, status = dev.run("check")
        have = int(out[0].split()[1]) if out and out[0].startswith("suites ") else -1
        if not (out and out[0].endswith(" in order") and committed <= have <= committed + 1):
            check("kills (seed %d)" % seed, False, "after run %d: committed %d, loaded %r" % (runs, committed, out))
            dev.close()
            return
        committed = have
        if finished or committed >= total:
            break
    data = dev.get("selector.utf")
    parts = strings_of(data)
    check("kills (seed %d): %d saves, %d kills, all suites kept" % (seed, total, killed), committed == total,
          "committed %d" % committed)
    check("a database past 65535 bytes is kept whole in %d strings, cut after lines" % len(parts),
          len(data) > 65537 and len(parts) > 1 and all(len(p.encode()) <= 65535 and p.endswith("\n") for p in parts))
    dev.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vm", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()
    golden(args)
    damaged(args)
    recovery(args)
    stress = os.environ.get("MIVO_STRESS", "0") not in ("", "0")
    kills(args, 1000 if stress else 450)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
