"""What the application manager's tests share: a fresh device root, `mivo` run headless in it,
suite databases and suites placed by fixtures, goldens, and the check that records failures.

A run ends by itself or, headless, once everything settled (its input script, by default
"until idle"). A suite run through the manager (-run, -installrun) shows the start splash first;
a run that looks at the suite's first screen waits past it (PAST_SPLASH)."""
import argparse
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lcdui", "tests", "canvas"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "pictures"))
from midlet_check import compare  # noqa: E402
from png_file import read_rgb as png_pixels  # noqa: E402,F401

# Until the run's splash has ended and everything settled (the suite's first screen is up).
PAST_SPLASH = "until splash-ended\n"

FAILURES = []


def run_parts(parts, *required):
    """A test driver's main: --mivo, --emulator, --hello and the `required` options, then each
    part whose name holds --only's text; the exit status counts the failures."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    for option in required:
        parser.add_argument(option, required=True)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    for part in parts:
        if args.only in part.__name__:
            part(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0

# The separator the suite database writes before each further field of a node.
SEP = ", \\\n\t"


def node(kind, name, fields=()):
    """One node line of selector.utf."""
    return kind + "=" + name + "".join(SEP + f for f in fields) + "\n"


def suite(name, root, midlets, extra=(), version="1.0"):
    """A suite's lines: midlets is a list of (name, class, icon or None)."""
    text = node("suite", name, ["vendor=mivo tests", "root=" + root, "num=%d" % len(midlets), "preinstalled=N",
                                "removable=Y", "install_time=0", "version=" + version] + list(extra))
    for midlet_name, cls, icon in midlets:
        text += node("midlet", midlet_name, (["icon=" + icon] if icon else []) + ["class=" + cls])
    return text


def folder(name, body):
    return node("folder", name, ["modifiable=Y", "removable=Y", "modifiableContent=Y"]) + body + "endfolder=\n"


# The Hello suite (s1_) alone, as the fixtures of several tests place it.
HELLO = "nextroot=1\n" + suite("Hello", "s1_", [("Hello", "hello.HelloMIDlet", None)])


def check(name, actual, expected, log=()):
    ok = actual == expected
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("  expected: %r\n  actual:   %r" % (expected, actual))
        for line in log:
            print("  | " + line)
        FAILURES.append(name)


def limit_file_size(size):
    """In the child: writes past size bytes fail with EFBIG (SIGXFSZ ignored) instead of ending it."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))


class DeviceRoot:
    """A device root of its own under /tmp; the suite database's folder is `base`."""

    def __init__(self, args, prefix="mivo-ams-"):
        self.args = args
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.base = os.path.join(self.root, "Windows", "appdb")

    def run(self, *vm_args, vm=None, env=None, script="until idle\n", timeout=600, file_size_limit=None):
        """Runs mivo headless with the input script (None: none, the run lasts until the VM
        ends); answers (console lines without "[JAVA]", exit status, every output line).
        file_size_limit: no file of the run grows past that many bytes (a write beyond fails, as
        on a full disk). subprocess.TimeoutExpired after timeout seconds."""
        cmd = ([self.args.emulator] if self.args.emulator else []) + [vm or self.args.mivo] + list(vm_args)
        environment = dict(os.environ, MIVO_DEVICE_ROOT=self.root, **(env or {}))
        environment.pop("MIVO_INPUT", None)
        if script is not None:
            environment["MIVO_INPUT"] = os.path.join(self.root, "run.input")
            with open(environment["MIVO_INPUT"], "w") as f:
                f.write(script)
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment, timeout=timeout,
                           preexec_fn=None if file_size_limit is None else lambda: limit_file_size(file_size_limit))
        lines = p.stdout.decode("utf-8", "replace").splitlines()
        return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")], p.returncode, lines

    def command(self, *vm_args, env=None, script="until idle\n", cwd=None, timeout=600):
        """Runs mivo as run() does, with standard output and error apart; answers (console lines
        without "[JAVA]", exit status, the other lines of standard output, standard error's lines)."""
        cmd = ([self.args.emulator] if self.args.emulator else []) + [os.path.abspath(self.args.mivo)] + list(vm_args)
        environment = dict(os.environ, MIVO_DEVICE_ROOT=self.root, **(env or {}))
        for name in ("MIVO_INPUT", "MIVO_SECONDS", "MIVO_WINDOW"):
            environment.pop(name, None)
        if script is not None:
            environment["MIVO_INPUT"] = os.path.join(self.root, "run.input")
            with open(environment["MIVO_INPUT"], "w") as f:
                f.write(script)
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, timeout=timeout, cwd=cwd)
        out = p.stdout.decode("utf-8", "replace").splitlines()
        return ([l[len("[JAVA]"):] for l in out if l.startswith("[JAVA]")], p.returncode,
                [l for l in out if not l.startswith("[JAVA]")], p.stderr.decode("utf-8", "replace").splitlines())

    def put_database(self, text, jars=()):
        """Writes selector.utf (one writeUTF string) and copies each (JAR, storage name) as that
        suite's archive."""
        os.makedirs(self.base, exist_ok=True)
        data = text.encode("utf-8")
        with open(os.path.join(self.base, "selector.utf"), "wb") as f:
            f.write(struct.pack(">H", len(data)) + data)
        for jar, root in jars:
            shutil.copy(jar, os.path.join(self.base, root + "suite.jar"))

    def database(self):
        """The text of selector.utf."""
        with open(os.path.join(self.base, "selector.utf"), "rb") as f:
            return f.read()[2:].decode("utf-8")

    def files(self):
        return sorted(os.listdir(self.base)) if os.path.isdir(self.base) else []

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def golden(actual, path, update, log=(), name=None):
    """Compares the screen actual with the golden at path pixel for pixel, or writes it there
    with update (look at it before committing)."""
    name = name or os.path.basename(path)
    if update:
        if os.path.exists(actual):
            shutil.copy(actual, path)
            print("wrote " + path)
        else:
            check(name + " saved", False, True, log)
        return
    problem = "missing" if not os.path.exists(actual) else compare(actual, path) if os.path.exists(path) else "no golden"
    check(name, problem, None, log if problem else ())
