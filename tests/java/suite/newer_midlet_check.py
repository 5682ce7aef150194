#!/usr/bin/env python3
"""A MIDlet that names a newer profile's method and an array of a class the device lacks starts
on every road: compiled at start (-midlet) and installed (-install, then -run). Each use throws
when it runs, naming what is missing, and the MIDlet ends by itself. A MIDlet that implements the
vendor's interface the device lacks cannot start: on both roads the headless run ends at once with
status 4 and a reason that names that interface.

usage: newer_midlet_check.py EMULATOR MIVO JAR
"""
import os
import shutil
import subprocess
import sys
import tempfile

MISSING_METHOD = ("activity mode: java.lang.Error: method not found: "
                  "javax.microedition.lcdui.Display.getActivityMode()I (used in newer.NewerMIDlet.startApp)")
MISSING_ARRAY = "clips: java.lang.NoClassDefFoundError: class not found: newer.sound.Clip"


CANNOT_START = ("mivo: The application could not be started: java.lang.NoClassDefFoundError: "
                "class not found: newer.sound.ClipListener (used in newer.VendorMIDlet)")


def run(emulator, mivo, root, *args, script=None):
    """The console lines (without "[JAVA]") and the exit status of one headless run."""
    env = dict(os.environ, MIVO_DEVICE_ROOT=root)
    for name in ("MIVO_INPUT", "MIVO_SECONDS", "MIVO_WINDOW", "MIVO_SHOT"):
        env.pop(name, None)
    if script is not None:
        # The manager's error dialogue waits for the user: the script ends the session.
        env["MIVO_INPUT"] = os.path.join(root, "run.input")
        with open(env["MIVO_INPUT"], "w") as f:
            f.write(script)
    command = ([emulator] if emulator else []) + [mivo] + list(args)
    stress = os.environ.get("MIVO_GC_STRESS", "0") not in ("", "0")
    p = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                       timeout=2000 if stress else 200)
    lines = p.stdout.decode("utf-8", "replace").splitlines()
    return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")], p.returncode, lines


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    emulator, mivo, jar = sys.argv[1:]
    root = tempfile.mkdtemp(prefix="mivo-newer-")
    failures = 0
    try:
        uses = [MISSING_METHOD, MISSING_ARRAY]
        roads = [("-midlet", ["-midlet", jar, "newer.NewerMIDlet"], None, uses),
                 ("-midlet of the vendor's MIDlet", ["-midlet", jar, "newer.VendorMIDlet"], None, CANNOT_START),
                 ("-install", ["-install", jar, "-force"], None, None),
                 ("-run", ["-run", "1", "-midletNum", "1"], None, uses),
                 ("-run of the vendor's MIDlet", ["-run", "1", "-midletNum", "2"], None, CANNOT_START)]
        for name, args, script, expected in roads:
            console, status, log = run(emulator, mivo, root, *args, script=script)
            if expected is None:
                ok = status == 3
            elif expected == CANNOT_START:
                ok = status == 4 and CANNOT_START in log
            else:
                ok = [l for l in console if l.startswith(("activity", "clips", "Error"))] == expected
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                failures += 1
                print("  status %d\n" % status + "\n".join("  | " + l for l in log))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
