#!/usr/bin/env python3
"""Runs a file-connection check program over a device root laid out the way a user's phone
might be, with traps planted in it, and compares its console with the expectation
(scripts/vm-output-check.py's format and matching).

The device root gets "Storage Card/" (the memory card root's folder), a file the user dropped
into the root ("dropped.txt"), and symbolic links towards a folder beside the root that holds a
sentinel file: "outside-link" (a folder), "Storage Card/card-link" (a folder) and
"Storage Card/file-link.txt" (the sentinel). After the run, the folder outside must hold exactly
the sentinel, unchanged: no road of the file connections reached it.

With --traps another process works in the card's folder during the run: a named pipe
"Storage Card/pipe" lies there, and a thread keeps turning the folder "Storage Card/flip" into a
symbolic link towards the folder outside and back.

usage: run_check.py --expected FILE [--emulator EMU] [--env NAME=VALUE]... [--traps] -- VM [ARGS...]
"""
import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile
import threading

SENTINEL = b"sentinel: nothing may read or change this\n"


def load_output_check():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "scripts", "vm-output-check.py")
    spec = importlib.util.spec_from_file_location("vm_output_check", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def lay_out(top):
    root = os.path.join(top, "device")
    outside = os.path.join(top, "outside")
    os.makedirs(os.path.join(root, "Storage Card"))
    os.makedirs(outside)
    with open(os.path.join(outside, "sentinel.txt"), "wb") as f:
        f.write(SENTINEL)
    with open(os.path.join(root, "dropped.txt"), "wb") as f:
        f.write(b"dropped by the user")
    os.symlink(outside, os.path.join(root, "outside-link"))
    os.symlink(outside, os.path.join(root, "Storage Card", "card-link"))
    os.symlink(os.path.join(outside, "sentinel.txt"), os.path.join(root, "Storage Card", "file-link.txt"))
    return root, outside


def flip(folder, outside, stop):
    """Turns folder into a link to outside and back until stop is set; ends as a folder."""
    aside = folder + ".aside"
    os.makedirs(folder)
    while not stop.is_set():
        os.rename(folder, aside)
        os.symlink(outside, folder)
        os.unlink(folder)
        os.rename(aside, folder)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--expected", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--timeout", type=int, default=300)
    ap.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    ap.add_argument("--traps", action="store_true")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    command = ([a.emulator] if a.emulator else []) + [c for c in a.command if c != "--"]
    check = load_output_check()
    timeout = a.timeout * (10 if os.environ.get("MIVO_GC_STRESS", "0") not in ("", "0") else 1)
    with tempfile.TemporaryDirectory(prefix="mivo-fileconn-") as top:
        root, outside = lay_out(top)
        stop = threading.Event()
        flipper = None
        if a.traps:
            os.mkfifo(os.path.join(root, "Storage Card", "pipe"))
            flipper = threading.Thread(target=flip, args=(os.path.join(root, "Storage Card", "flip"), outside, stop))
            flipper.start()
        try:
            proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  env=dict(os.environ, MIVO_DEVICE_ROOT=root, **dict(e.split("=", 1) for e in a.env)),
                                  timeout=timeout)
        finally:
            stop.set()
            if flipper:
                flipper.join()
        log = proc.stdout.decode("utf-8", "replace").splitlines()
        console = [l[len(check.CONSOLE_PREFIX):] for l in log if l.startswith(check.CONSOLE_PREFIX)]
        actual = console + ["exit status: %d" % proc.returncode]
        failures = []
        if sorted(os.listdir(outside)) != ["sentinel.txt"]:
            failures.append("the folder outside the device root changed: %s" % sorted(os.listdir(outside)))
        with open(os.path.join(outside, "sentinel.txt"), "rb") as f:
            if f.read() != SENTINEL:
                failures.append("the sentinel outside the device root changed")
    with open(a.expected, encoding="utf-8") as f:
        expected = f.read().splitlines()
    if not check.matches(expected, actual):
        failures.append("console differs from " + a.expected)
        sys.stdout.write("\n".join(check.difflib.unified_diff(expected, actual, "expected", "actual", lineterm="")) + "\n")
        sys.stdout.write("--- whole log:\n" + "\n".join(log) + "\n")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
