#!/usr/bin/env python3
"""The VM's end while everything still runs, again and again: a MIDlet that paints, plays two
tones and ends with them sounding, on a large screen whose picture is written at the end.

usage: exit_stress.py --emulator EMU --mivo MIVO --window MIVO_WINDOW --jar JAR --work DIR [--rounds N]

Each round takes one of three ends in turn: the MIDlet ends itself (headless), the host's exit
request ends it (a script's host-exit), or the window companion is closed while the tones play.
Every run must end with status 0, write nothing on standard error, write only UTF-8, and leave
a whole 480x640 screenshot under its name and no other file. The allocator fills freed memory with a byte of the round's own
(MALLOC_PERTURB_), so a thread that reads what the process's end has freed shows it in the
run's output or its picture. 3 rounds (one of each end) in every test run; 50 with
MIVO_STRESS=1.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
from png_file import chunks  # noqa: E402

TIMEOUT = 240
WIDTH, HEIGHT = 480, 640
SHAPES = ("ends", "host-exit", "window")


def png_size(path):
    """(width, height) of a whole PNG file (every chunk's CRC checked), else None."""
    data = open(path, "rb").read() if os.path.exists(path) else b""
    try:
        header = [body for kind, body in chunks(data, check=True) if kind == b"IHDR"]
    except ValueError:
        return None
    return struct.unpack(">II", header[0][:8]) if header else None


def run_round(a, n, shape):
    """Failures of one round (empty when it ended cleanly)."""
    work = os.path.join(a.work, "round-%d" % n)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    device = tempfile.mkdtemp(prefix="mivo-device-")
    link = os.path.join(tempfile.mkdtemp(prefix="mivo-link-"), "socket")
    shot = os.path.join(work, "end.png")
    env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_SCREEN="%dx%d" % (WIDTH, HEIGHT), MIVO_SHOT=shot,
               MIVO_SHOT_DIR=work, MIVO_INPUT="", MIVO_SECONDS="", MIVO_WINDOW="",
               MALLOC_PERTURB_=str(n * 37 % 254 + 1))
    if shape == "host-exit":
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("until splash-ended\nwait 100\nhost-exit\n")
        env["MIVO_INPUT"] = script
    if shape == "window":
        env["MIVO_WINDOW"] = link
    cmd = ([a.emulator] if a.emulator else []) + [a.mivo, "-midlet", a.jar, "windowtest.EndingMIDlet"]
    companion = None
    failures = []
    try:
        # In the round's folder: a picture written under a path read after it was freed lands there.
        vm = subprocess.Popen(cmd, env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if shape == "window":
            script = os.path.join(work, "companion.txt")
            with open(script, "w") as f:
                # After the splash: a window closed during it ends the manager's own run (status 3).
                f.write("until splash-ended\nwait 200\nclose\n")
            companion = subprocess.Popen([a.window, "--socket", link, "--scale", "1", "--script", script,
                                          "--shot-dir", work],
                                         env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            out, err = vm.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            vm.kill()
            out, err = vm.communicate()
            failures.append("did not end within %d s" % TIMEOUT)
        if companion is not None:
            try:
                companion.communicate(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                companion.kill()
                companion.communicate()
                failures.append("the companion did not end")
    finally:
        shutil.rmtree(device, ignore_errors=True)
        shutil.rmtree(os.path.dirname(link), ignore_errors=True)
    texts = {}
    for name, data in (("standard output", out), ("standard error", err)):
        try:
            texts[name] = data.decode("utf-8")
        except UnicodeDecodeError as e:
            failures.append("%s is not UTF-8 (%s): %r" % (name, e, data[-400:]))
            texts[name] = data.decode("utf-8", "replace")
    if vm.returncode != 0:
        failures.append("exit status %d" % vm.returncode)
    if err:
        failures.append("wrote on standard error:\n" + texts["standard error"])
    if shape == "ends" and "[JAVA]tones started" not in texts["standard output"]:
        failures.append("the MIDlet did not start its tones:\n" + texts["standard output"])
    strays = sorted(set(os.listdir(work)) - {"end.png", "script.txt", "companion.txt"})
    if strays:
        failures.append("files written under other names: %r" % strays)
    size = png_size(shot)
    if size != (WIDTH, HEIGHT):
        failures.append("the screenshot is %s" % ("missing or damaged" if size is None else "%dx%d" % size))
    if failures:
        failures.insert(0, "round %d (%s), work files in %s:" % (n, shape, work))
    else:
        shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emulator", default="")
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--window", required=True)
    ap.add_argument("--jar", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=50 if os.environ.get("MIVO_STRESS") == "1" else 3)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    failed = 0
    for n in range(a.rounds):
        failures = run_round(a, n, SHAPES[n % len(SHAPES)])
        if failures:
            failed += 1
            print("\n".join(failures))
            sys.stdout.flush()
    print("%d of %d rounds ended cleanly" % (a.rounds - failed, a.rounds))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
