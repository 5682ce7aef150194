#!/usr/bin/env python3
"""MIDlets that fail, run headless on each road a user takes: every run ends by itself, at once,
with status 4 and the reason on standard error, instead of showing an error dialogue that no key
can dismiss (with an input script: instead of ending with the script as a success).

The failures: the MIDlet class is missing, its constructor throws, it is not a MIDlet, its
startApp throws; and a suite of several MIDlets run without -midletNum, which names the choice.
The roads: -midlet JAR CLASS; -run N after -install (the missing class through a suite placed by
a fixture, as the installer refuses an archive without it); scripts/run-midlet, each with and
without an input script. Each run is under a time limit: one that waits fails the test.

usage: failing_runs_test.py --mivo MIVO [--emulator QEMU] --failing JAR [--root ROOT --build BUILD]
(--root and --build: the checkout and its default build tree, for scripts/run-midlet)"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from ams_device import FAILURES, DeviceRoot, check, suite

LIMIT = 180  # seconds: a run that waits for a key is stopped here and fails its case
START_FAILED = "The application could not be started: "
# (case, MIDlet class, MIDlet number in failing.jar's manifest, the reason after "mivo: ", the
# MIDlet's name on the -run road where it differs)
CASES = [
    ("class missing", "failing.Missing", None, START_FAILED + "java.lang.ClassNotFoundException: failing.Missing"),
    ("constructor throws", "failing.ThrowingConstructor", 2,
     START_FAILED + "java.lang.IllegalStateException: not today"),
    ("not a MIDlet", "failing.NotAMidlet", 3, START_FAILED + "java.lang.ClassCastException: failing.NotAMidlet"),
    ("startApp throws", "failing.Failing", 1, "failing.Failing has stopped: java.lang.RuntimeException: as asked"),
]
CHOICE = ("Failing (s1_) has 3 MIDlets; -run takes one: -run 1 -midletNum 1 (Failing), "
          "-run 1 -midletNum 2 (Constructor), -run 1 -midletNum 3 (NotAMidlet)")
SCRIPTS = [("", None), (" with a script", "until idle\n")]


def ended(name, result, reason):
    """Checks one run: (status, standard error) against 4 and the reason."""
    status, err = result
    check(name, (status, [l for l in err if l == "mivo: " + reason]), (4, ["mivo: " + reason]), err)


def command(dev, args, script):
    """dev.command under the time limit: (status, standard error's lines); status None when it waited."""
    try:
        _, status, _, err = dev.command(*args, script=script, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, ["still running after %d s" % LIMIT]
    return status, err


def midlet_road(args):
    dev = DeviceRoot(args, "mivo-failing-")
    for case, cls, _, reason in CASES:
        for with_script, script in SCRIPTS:
            ended("-midlet, " + case + with_script, command(dev, ("-midlet", args.failing, cls), script), reason)
    dev.close()


def run_road(args):
    dev = DeviceRoot(args, "mivo-failing-")
    _, status, said, err = dev.command("-install", args.failing, script=None)
    check("-install failing.jar", (status, said), (3, ["Installed Failing (storage name s1_; -run 1 runs it)"]), err)
    for case, cls, number, reason in CASES:
        if number is None:
            continue
        # Installed, the MIDlet is named as the suite names it.
        reason = reason.replace("failing.Failing has", "Failing has")
        for with_script, script in SCRIPTS:
            ended("-run 1 -midletNum %d, %s%s" % (number, case, with_script),
                  command(dev, ("-run", "1", "-midletNum", str(number)), script), reason)
    for with_script, script in SCRIPTS:
        ended("-run 1 of three MIDlets without -midletNum" + with_script, command(dev, ("-run", "1"), script), CHOICE)
    dev.close()
    # The installer refuses an archive without the MIDlet class: a suite placed by a fixture.
    dev = DeviceRoot(args, "mivo-failing-")
    dev.put_database("nextroot=1\n" + suite("Failing", "s1_", [("Missing", "failing.Missing", None)]),
                     [(args.failing, "s1_")])
    for with_script, script in SCRIPTS:
        ended("-run 1, class missing" + with_script, command(dev, ("-run", "1"), script), CASES[0][3])
    dev.close()


def launchers(root, work):
    """A root with the tree's launchers and a scripts/build that does nothing (the tree is built)."""
    fake = os.path.join(work, "root")
    os.makedirs(os.path.join(fake, "scripts"))
    for name in os.listdir(os.path.join(root, "scripts")):
        if name != "build":
            os.symlink(os.path.join(root, "scripts", name), os.path.join(fake, "scripts", name))
    with open(os.path.join(fake, "scripts", "build"), "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(fake, "scripts", "build"), 0o755)
    return fake


def run_midlet_road(args):
    work = tempfile.mkdtemp(prefix="mivo-failing-")
    fake = launchers(args.root, work)
    script_file = os.path.join(work, "script.txt")
    with open(script_file, "w") as f:
        f.write("until idle\n")
    env = dict(os.environ, MIVO_BUILD_DIR=args.build)
    for name in ("MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS", "MIVO_WINDOW", "MIVO_DEVICE_ROOT"):
        env.pop(name, None)
    for case, cls, _, reason in CASES:
        for with_script, script in SCRIPTS:
            cmd = [os.path.join(fake, "scripts", "run-midlet")] + (["--input", script_file] if script else [])
            try:
                p = subprocess.run(cmd + [args.failing, cls], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True, timeout=LIMIT, cwd=work)
                result = (p.returncode, p.stderr.splitlines())
            except subprocess.TimeoutExpired:
                result = (None, ["still running after %d s" % LIMIT])
            ended("scripts/run-midlet, " + case + with_script, result, reason)
    shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--failing", required=True)
    parser.add_argument("--root", default="")
    parser.add_argument("--build", default="")
    args = parser.parse_args()
    midlet_road(args)
    run_road(args)
    if args.root and args.build:
        run_midlet_road(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
