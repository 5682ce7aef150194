"""What the application manager's tests share: a fresh device root, `mivo` run headless in it,
and the check that records failures.

A run ends by itself or, headless, once everything settled (its input script, by default
"until idle"). A suite run through the manager (-run, -installrun) shows the start splash first;
a run that looks at the suite's first screen waits past it (PAST_SPLASH)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lcdui", "tests", "canvas"))
from midlet_check import compare, png_pixels  # noqa: E402,F401

# The splash lasts 1.5 s from its first paint; the script waits longer, then until all settled.
PAST_SPLASH = "until idle\nwait 3000\nuntil idle\n"

FAILURES = []


def check(name, actual, expected, log=()):
    ok = actual == expected
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("  expected: %r\n  actual:   %r" % (expected, actual))
        for line in log:
            print("  | " + line)
        FAILURES.append(name)


class DeviceRoot:
    """A device root of its own under /tmp; the suite database's folder is `base`."""

    def __init__(self, args, prefix="mivo-ams-"):
        self.args = args
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.base = os.path.join(self.root, "Windows", "appdb")

    def run(self, *vm_args, vm=None, env=None, script="until idle\n"):
        """Runs mivo headless with the input script; answers (console lines without "[JAVA]",
        exit status, every output line)."""
        cmd = ([self.args.emulator] if self.args.emulator else []) + [vm or self.args.mivo] + list(vm_args)
        path = os.path.join(self.root, "run.input")
        with open(path, "w") as f:
            f.write(script)
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, MIVO_DEVICE_ROOT=self.root, MIVO_INPUT=path, **(env or {})),
                           timeout=600)
        lines = p.stdout.decode("utf-8", "replace").splitlines()
        return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")], p.returncode, lines

    def files(self):
        return sorted(os.listdir(self.base)) if os.path.isdir(self.base) else []

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)
