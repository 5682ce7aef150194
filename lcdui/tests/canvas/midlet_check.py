#!/usr/bin/env python3
"""Runs a MIDlet headless and checks its console and, optionally, its final screen.

usage: midlet_check.py --emulator EMU --mivo MIVO --jar JAR --class CLASS --screen WxH
                       --input SCRIPT --expected FILE [--golden PNG] --work DIR [--seconds N]
                       [--saved NAME.png=GOLDEN.png ...] [--stretched FROM.png=TO.png ...]
                       [--same A.png=B.png ...] [--vm-option=-Dkey=value ...] [--status N]
                       [--installed N]

The console lines ("[JAVA]" lines of the log, without the prefix) must equal the expected file
line for line. With --golden the screen saved at the end must have the golden's pixels, and each
--saved picture (written by the script's "save NAME.png") the pixels of its golden. Each
--stretched pair of saved pictures must be of other sizes, TO being FROM stretched to TO's size by
nearest neighbour (pixel (x, y) from (x * fw // tw, y * fh // th)): the screen turned with its
picture. Each --same pair of saved pictures must have the same pixels (one screen reached two
ways). With --status the run must end with that exit status. With --installed N the JAR is
installed first and its N-th MIDlet started as the user starts it (-run 1 -midletNum N, the
application manager bringing it to the front) rather than by -midlet. The actual PNGs stay in DIR
for a look.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "pictures"))
from png_file import read_rgb  # noqa: E402


def compare(actual, golden):
    aw, ah, arows = read_rgb(actual)
    gw, gh, grows = read_rgb(golden)
    if (aw, ah) != (gw, gh):
        return "size %dx%d, golden %dx%d" % (aw, ah, gw, gh)
    for y in range(ah):
        if arows[y] != grows[y]:
            x = next(i for i in range(len(arows[y])) if arows[y][i] != grows[y][i]) // 3
            return "first difference at (%d, %d)" % (x, y)
    return None


def stretch_mismatch(source, target):
    fw, fh, frows = read_rgb(source)
    tw, th, trows = read_rgb(target)
    if (fw, fh) == (tw, th):
        return "both are %dx%d" % (tw, th)
    for y in range(th):
        sy = y * fh // th
        for x in range(tw):
            sx = x * fw // tw
            if trows[y][3 * x:3 * x + 3] != frows[sy][3 * sx:3 * sx + 3]:
                return "(%d, %d) is not (%d, %d) of %s" % (x, y, sx, sy, os.path.basename(source))
    return None


def main():
    ap = argparse.ArgumentParser()
    for name in ("--emulator", "--mivo", "--jar", "--class", "--screen", "--expected", "--work"):
        ap.add_argument(name, required=True)
    ap.add_argument("--input", default="")
    ap.add_argument("--golden")
    ap.add_argument("--seconds", default="")
    ap.add_argument("--saved", action="append", default=[])
    ap.add_argument("--stretched", action="append", default=[])
    ap.add_argument("--same", action="append", default=[])
    ap.add_argument("--vm-option", action="append", default=[])  # before -midlet, e.g. -Dkey=value
    ap.add_argument("--status", type=int)
    ap.add_argument("--installed", type=int)
    a = ap.parse_args()
    if os.environ.get("MIVO_GC_STRESS"):
        a.work += "-gcstress"  # the stress run of the same test may run at the same time
    os.makedirs(a.work, exist_ok=True)
    shot = os.path.join(a.work, "screen.png")
    saved = [(os.path.join(a.work, s.split("=", 1)[0]), s.split("=", 1)[1]) for s in a.saved]
    stretched = [tuple(os.path.join(a.work, n) for n in s.split("=", 1)) for s in a.stretched]
    same = [tuple(os.path.join(a.work, n) for n in s.split("=", 1)) for s in a.same]
    for path in [shot] + [p for p, _ in saved] + [p for pair in stretched + same for p in pair]:
        if os.path.exists(path):
            os.remove(path)
    device = tempfile.mkdtemp(prefix="mivo-device-")
    env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_SCREEN=a.screen, MIVO_INPUT=a.input, MIVO_SHOT=shot,
               MIVO_SHOT_DIR=a.work, MIVO_SECONDS=a.seconds)
    mivo = ([a.emulator] if a.emulator else []) + [a.mivo]
    cmd = mivo + a.vm_option + ["-midlet", a.jar, getattr(a, "class")]
    try:
        if a.installed:
            install = subprocess.run(mivo + ["-install", a.jar, "-force"], env=dict(os.environ, MIVO_DEVICE_ROOT=device),
                                     capture_output=True, text=True, timeout=200)
            if install.returncode != 3:
                print("the install failed:\n" + install.stdout + install.stderr)
                sys.exit(1)
            cmd = mivo + a.vm_option + ["-run", "1", "-midletNum", str(a.installed)]
        r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=200)
    finally:
        shutil.rmtree(device, ignore_errors=True)
    console = [l[len("[JAVA]"):] for l in r.stdout.splitlines() if l.startswith("[JAVA]")]
    expected = open(a.expected).read().splitlines()
    failed = False
    if console != expected:
        print("console differs from %s:" % a.expected)
        print("\n".join(console))
        print("--- log ---")
        print(r.stdout + r.stderr)
        failed = True
    if a.status is not None and r.returncode != a.status:
        print("exit status %d, expected %d" % (r.returncode, a.status))
        print(r.stdout + r.stderr)
        failed = True
    for actual, golden in ([(shot, a.golden)] if a.golden else []) + saved + same:
        if not os.path.exists(actual) or not os.path.exists(golden):
            print("no screen was saved as " + (golden if os.path.exists(actual) else actual))
            failed = True
        else:
            why = compare(actual, golden)
            if why:
                print("screen %s differs from %s: %s" % (actual, golden, why))
                failed = True
    for source, target in stretched:
        if not os.path.exists(source) or not os.path.exists(target):
            print("no screen was saved as %s or %s" % (source, target))
            failed = True
            continue
        why = stretch_mismatch(source, target)
        if why:
            print("screen %s is not %s stretched: %s" % (target, source, why))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
