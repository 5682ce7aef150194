#!/usr/bin/env python3
"""The application manager's command line through the default `mivo`, over suites placed in a
fresh device root by fixtures (a database and the suites' archives): -list and -storageNames in
their exact format, -run N headless, the command state handed across a VM restart (a suite that
runs once is removed by the next VM life), -midlet of a JAR not installed, -remove N and all, bad suite numbers, rename errors,
missing option values, and a failed command-line installation.

usage: cli_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR"""
import argparse
import os
import sys

from ams_device import FAILURES, HELLO, PAST_SPLASH, DeviceRoot, check, png_pixels, suite

DATABASE = (HELLO.replace("nextroot=1", "nextroot=2")
            + suite("Twins", "s2_", [("First", "twins.First", None), ("Second", "twins.Second", None)], version="2.1"))


class Device(DeviceRoot):
    """A device root with two suites placed by fixtures (Hello as s1_, Twins as s2_)."""

    def __init__(self, args, suites=True):
        DeviceRoot.__init__(self, args, "mivo-cli-")
        os.makedirs(self.base)
        if suites:
            self.put_database(DATABASE, [(args.hello, "s1_"), (args.twins, "s2_")])


def kilobytes(path):
    return "%dK" % ((os.path.getsize(path) + 1023) // 1024)


def listing(args):
    dev = Device(args)
    out, status, log = dev.run("-list")
    check("-list", (out, status), ([
        "[1]", "  Name: Hello", "  Vendor: mivo tests", "  Version: 1.0", "  Storage name: s1_",
        "  Size: " + kilobytes(args.hello), "  Installed From: None", "  MIDlets:", "    [1.1] Hello",
        "[2]", "  Name: Twins", "  Vendor: mivo tests", "  Version: 2.1", "  Storage name: s2_",
        "  Size: " + kilobytes(args.twins), "  Installed From: None", "  MIDlets:", "    [2.1] First",
        "    [2.2] Second"], 3), log)
    out, status, log = dev.run("-storageNames")
    check("-storageNames", (out, status),
          (["s1_", "    [1.1] Hello", "s2_", "    [2.1] First", "    [2.2] Second"], 3), log)
    dev.close()
    dev = Device(args, suites=False)
    out, status, log = dev.run("-list")
    check("-list without suites", (out, status), (["** No MIDlet Suites installed"], 3), log)
    dev.close()


def running(args):
    dev = Device(args)
    shot = os.path.join(dev.root, "screen.png")
    out, status, log = dev.run("-run", "1", env={"MIVO_SCREEN": "176x208", "MIVO_SHOT": shot}, script=PAST_SPLASH)
    check("-run 1", (out, status), (["Hello from Hello 1.0"], 3), log)
    # Its first screen reached the headless front end: the Canvas (between the title and the
    # soft-key bars) is green from its left edge to the middle.
    width, height, rows = png_pixels(shot) if os.path.exists(shot) else (0, 0, [])
    # (The screen is 16-bit, so only the channels' emptiness and the green's weight are compared.)
    samples = [tuple(rows[y][x * 3:x * 3 + 3]) for x, y in ((0, height // 2), (width // 2, height // 2))] if rows else []
    green = [(r == 0, g >= 0x98, b == 0) for r, g, b in samples]
    check("-run 1 shows its Canvas", (width, height, green), (176, 208, [(True, True, True)] * 2), log)
    # Runs once: the next VM life (a restart in the same process, with the command state handed
    # over) removes the suite.
    out, status, log = dev.run("-run", "2", "-midletNum", "2")
    check("-run 2 -midletNum 2 of a suite that runs once", (out, status),
          (["Second of Twins runs once: Y"], 3), log)
    out, status, log = dev.run("-storageNames")
    check("the suite that ran once is removed", (out, status, "s2_suite.jar" in dev.files()),
          (["s1_", "    [1.1] Hello"], 3, False), log)
    out, status, log = dev.run("-midlet", args.hello, "hello.HelloMIDlet")
    check("-midlet JAR CLASS (not installed)", (out, status), (["Hello from Hello 1.0"], 0), log)
    out, status, log = dev.run("-run", "9", "-midletNum", "1")
    check("-run 9 -midletNum 1 (no such suite)", (out, status), (["No such suite: s9_"], 3), log)
    dev.close()


def removing(args):
    dev = Device(args)
    out, status, log = dev.run("-remove", "9")
    check("-remove 9 of two suites", (out, status, len(dev.files())), (["Illegal suite number: 9"], 3, 3), log)
    out, status, log = dev.run("-remove", "1")
    check("-remove 1", (out, status, dev.files()), ([], 3, ["s2_suite.jar", "selector.utf"]), log)
    out, status, log = dev.run("-storageNames")
    check("-remove 1 leaves the second suite first", out, ["s2_", "    [1.1] First", "    [1.2] Second"], log)
    out, status, log = dev.run("-remove", "all")
    check("-remove all", (out, status, dev.files()), ([], 3, ["selector.utf"]), log)
    dev.close()


def errors(args):
    dev = Device(args)
    cases = [
        (["-install"], ["Error: command line option -install lacking mandatory argument"], 3),
        (["-rename", "2.5", "Name"], ["Illegal rename command: illegal MIDlet number 5"], 3),
        (["-rename", "0", "Name"], ["Illegal rename command: illegal suite number 0"], 3),
        (["-rename", "7", "Name"], ["Illegal rename command: specified name not found: 7"], 3),
        (["-rename", "x", "Name"], ["Illegal rename command: java.lang.NumberFormatException: x"], 3),
        (["-install", "file:////missing/suite.jad"], ["Local JAD file is not found"], 4),
    ]
    for vm_args, expected, want_status in cases:
        out, status, log = dev.run(*vm_args)
        check(" ".join(vm_args), (out, status), (expected, want_status), log)
    out, status, log = dev.run("-rename", "2.1", "Eins, \\erste")
    out2, status2, log2 = dev.run("-storageNames")
    check("-rename 2.1 to a name with a comma and a backslash", out2,
          ["s1_", "    [1.1] Hello", "s2_", "    [2.1] Eins, \\erste", "    [2.2] Second"], log + log2)
    dev.close()
    # A database save that cannot write its temporary file fails the command (it used to count
    # as done): the rename is refused and the database keeps the old name.
    dev = Device(args)
    os.makedirs(os.path.join(dev.base, "selector.wrt", "in-the-way"))
    out, status, log = dev.run("-rename", "1.1", "Other")
    out2, status2, log2 = dev.run("-storageNames")
    check("-rename when selector.wrt cannot be written",
          ([l.startswith("Command failed: java.io.IOException: cannot write ") and "selector.wrt" in l for l in out],
           status, out2[:2]), ([True], 3, ["s1_", "    [1.1] Hello"]), log + log2)
    dev.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--twins", required=True)
    args = parser.parse_args()
    listing(args)
    running(args)
    removing(args)
    errors(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
