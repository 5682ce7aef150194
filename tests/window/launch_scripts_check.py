#!/usr/bin/env python3
"""The three ways to start mivo in the window, as a user types them, with SDL's dummy drivers:

- scripts/with-window --script S --shot-dir D COMMAND...: the companion plays S (its "save"
  lines into D), its "close" ends the session, and with-window exits with COMMAND's status;
- scripts/run-midlet --window --input S --shot OUT JAR CLASS: the same through run-midlet, the
  console without its "[JAVA]" prefix;
- ./mivo ARGS --window: the VM with the companion connected (MIVO_SECONDS ends the run); --window
  may follow the command; a MIVO_WINDOW_SCALE the window cannot take (0, 9, abc) ends it at once
  with the reason and status 4.

The scripts build what they run first; here they run from a copy of the tree's launchers whose
scripts/build does nothing (the test's build tree is already built, and a build started by a
test would race the others), over the real build tree (MIVO_BUILD_DIR).

usage: launch_scripts_check.py --root ROOT --build BUILD --jar JAR --class CLASS --work DIR"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 300
SCRIPT = "until idle\nkey 5\nuntil idle\nsave launched.png\nclose\n"


def launchers(root, work):
    """A root with the tree's launchers, ./mivo and scripts/*, and a scripts/build that does nothing."""
    fake = os.path.join(work, "root")
    os.makedirs(os.path.join(fake, "scripts"))
    os.symlink(os.path.join(root, "mivo"), os.path.join(fake, "mivo"))
    for name in os.listdir(os.path.join(root, "scripts")):
        if name != "build":
            os.symlink(os.path.join(root, "scripts", name), os.path.join(fake, "scripts", name))
    build = os.path.join(fake, "scripts", "build")
    with open(build, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(build, 0o755)
    return fake


def run(cmd, env, failures, what, timeout=TIMEOUT):
    try:
        p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=timeout)
    except subprocess.TimeoutExpired:
        failures.append(what + " did not end")
        return 0, ""
    return p.returncode, p.stdout


def main():
    ap = argparse.ArgumentParser()
    for name in ("--root", "--build", "--jar", "--work"):
        ap.add_argument(name, required=True)
    ap.add_argument("--class", dest="cls", required=True)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    fake = launchers(a.root, a.work)
    device = tempfile.mkdtemp(prefix="mivo-device-")
    script = os.path.join(a.work, "script.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    env = dict(os.environ, MIVO_BUILD_DIR=a.build, MIVO_DEVICE_ROOT=device, MIVO_SCREEN="240x320",
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MIVO_WINDOW_SCALE="1")
    for name in ("MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS", "MIVO_WINDOW"):
        env.pop(name, None)
    emulator = [] if os.uname().machine.startswith(("arm", "aarch64")) else ["qemu-arm"]
    failures = []
    try:
        shots = os.path.join(a.work, "with-window")
        os.makedirs(shots)
        status, out = run([os.path.join(fake, "scripts", "with-window"), "--script", script, "--shot-dir", shots]
                          + emulator + [os.path.join(a.build, "arm", "mivo"), "-midlet", a.jar, a.cls],
                          env, failures, "scripts/with-window")
        if status != 0 or "[JAVA]keyPressed 53" not in out or not os.path.exists(os.path.join(shots, "launched.png")):
            failures.append("scripts/with-window: status %d, launched.png %s:\n%s"
                            % (status, os.path.exists(os.path.join(shots, "launched.png")), out))

        shots = os.path.join(a.work, "run-midlet")
        os.makedirs(shots)
        status, out = run([os.path.join(fake, "scripts", "run-midlet"), "--window", "--input", script,
                           "--shot", os.path.join(shots, "end.png"), a.jar, a.cls], env, failures, "scripts/run-midlet")
        lines = out.splitlines()
        if status != 0 or "keyPressed 53" not in lines or not os.path.exists(os.path.join(shots, "launched.png")):
            failures.append("scripts/run-midlet --window: status %d, launched.png %s:\n%s"
                            % (status, os.path.exists(os.path.join(shots, "launched.png")), out))

        # --window after the command, as a user adds it to a command that worked headless (the
        # developer's log says the companion connected).
        status, out = run([os.path.join(fake, "mivo"), "-midlet", a.jar, a.cls, "--window"],
                          dict(env, MIVO_SECONDS="5", MIVO_LOG="1"), failures, "./mivo --window")
        if status != 0 or "mivo: window: companion connected" not in out:
            failures.append("./mivo --window: status %d:\n%s" % (status, out))

        # A scale the window cannot take ends the command at once with the reason, before the VM
        # starts (it used to wait for a window that never came).
        for scale in ("0", "9", "abc"):
            status, out = run([os.path.join(fake, "mivo"), "--window", "-midlet", a.jar, a.cls],
                              dict(env, MIVO_WINDOW_SCALE=scale), failures, "MIVO_WINDOW_SCALE=" + scale, 60)
            if status != 4 or "MIVO_WINDOW_SCALE=%s is no scale" % scale not in out:
                failures.append("MIVO_WINDOW_SCALE=%s: status %d:\n%s" % (scale, status, out))
    finally:
        shutil.rmtree(device, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
