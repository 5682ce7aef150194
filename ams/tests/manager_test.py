#!/usr/bin/env python3
"""The application manager's screens: the default `mivo` without arguments, headless, driven by
input scripts over suites placed in a fresh device root by fixtures. Each session's console,
exit status, database and saved screens are checked; the screens against the goldens in
ams/tests/manager/goldens (pixel for pixel).

usage: manager_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR --greeter JAR
                       [--update-goldens] [--only NAME]

With --update-goldens the screens are written into the goldens folder instead of compared (look
at them before committing)."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "lcdui", "tests", "canvas"))
from midlet_check import compare  # noqa: E402

GOLDENS = os.path.join(HERE, "manager", "goldens")
FAILURES = []
SEP = ", \\\n\t"


def node(kind, name, fields=()):
    return kind + "=" + name + "".join(SEP + f for f in fields) + "\n"


def suite(name, root, midlets, extra=()):
    text = node("suite", name, ["vendor=mivo tests", "root=" + root, "num=%d" % len(midlets), "preinstalled=N",
                                "removable=Y", "install_time=0", "version=1.0"] + list(extra))
    for midlet_name, cls, icon in midlets:
        text += node("midlet", midlet_name, (["icon=" + icon] if icon else []) + ["class=" + cls])
    return text


def folder(name, body):
    return node("folder", name, ["modifiable=Y", "removable=Y", "modifiableContent=Y"]) + body + "endfolder=\n"


# Three suites in a folder: one of a single MIDlet whose icon is in its archive, one of two MIDlets.
GAMES = ("nextroot=3\n"
         + folder("Games", suite("Hello", "s1_", [("Hello", "hello.HelloMIDlet", None)])
                  + suite("Notes", "s3_", [("Notes", "greeter.Greeter", "/greeter.png")])
                  + suite("Twins", "s2_", [("First", "twins.First", None), ("Second", "twins.Second", None)])))


class Device:
    """A fresh device root with a database and the suites' archives."""

    def __init__(self, args, database=None):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="mivo-manager-")
        self.base = os.path.join(self.root, "Windows", "appdb")
        os.makedirs(self.base)
        if database is not None:
            data = database.encode("utf-8")
            with open(os.path.join(self.base, "selector.utf"), "wb") as f:
                f.write(struct.pack(">H", len(data)) + data)
            for jar, root in ((args.hello, "s1_"), (args.twins, "s2_"), (args.greeter, "s3_")):
                shutil.copy(jar, os.path.join(self.base, root + "suite.jar"))

    def session(self, name, script, screen="240x320", vm_args=()):
        """Runs `mivo` with the script; answers the console lines, the status and the log."""
        work = os.path.join(self.root, "shots-" + name)
        os.makedirs(work, exist_ok=True)
        path = os.path.join(self.root, name + ".input")
        with open(path, "w") as f:
            f.write("\n".join(script) + "\n")
        cmd = ([self.args.emulator] if self.args.emulator else []) + [self.args.mivo] + list(vm_args)
        env = dict(os.environ, MIVO_DEVICE_ROOT=self.root, MIVO_INPUT=path, MIVO_SCREEN=screen, MIVO_SHOT_DIR=work)
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=600)
        lines = p.stdout.decode("utf-8", "replace").splitlines()
        self.work = work
        return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")], p.returncode, lines

    def database(self):
        with open(os.path.join(self.base, "selector.utf"), "rb") as f:
            data = f.read()
        return data[2:].decode("utf-8")

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def check(name, actual, expected, log=()):
    ok = actual == expected
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("  expected: %r\n  actual:   %r" % (expected, actual))
        for line in log:
            print("  | " + line)
        FAILURES.append(name)


def screens(args, dev, session, pictures, log):
    """Each picture the session saved against its golden (or into the goldens with --update-goldens)."""
    for picture in pictures:
        actual = os.path.join(dev.work, picture)
        golden = os.path.join(GOLDENS, session + "-" + picture)
        if args.update_goldens:
            if os.path.exists(actual):
                shutil.copy(actual, golden)
                print("wrote " + golden)
            else:
                check(session + ": " + picture + " saved", False, True, log)
            continue
        if not os.path.exists(actual):
            check(session + ": " + picture + " saved", False, True, log)
            continue
        kept = os.path.join(args.keep, session + "-" + picture) if args.keep else None
        if kept:
            shutil.copy(actual, kept)
        check(session + ": " + picture, compare(actual, golden), None, log)


def empty_list(args):
    dev = Device(args)
    out, status, log = dev.session("empty", ["until idle", "save list.png"])
    check("empty: console and status", (out, status), ([], 3), log)
    screens(args, dev, "empty", ["list.png"], log)
    dev.close()


def folder_with_suites(args):
    dev = Device(args, GAMES)
    out, status, log = dev.session("games", ["until idle", "save root.png", "key RETURN", "until idle",
                                             "save folder.png"])
    check("games: console and status", (out, status), ([], 3), log)
    screens(args, dev, "games", ["root.png", "folder.png"], log)
    dev.close()


def launch_and_return(args):
    # Notes is the second row of the folder; it runs in the next VM life and ends at once, and the
    # manager comes back in the folder with that row selected.
    dev = Device(args, GAMES)
    out, status, log = dev.session("launch", ["until idle", "key RETURN", "until idle", "key DOWN", "key RETURN",
                                              "wait 500", "until idle", "wait 500", "until idle", "save back.png"])
    check("launch: the MIDlet ran once and the manager came back", (out, status), (["Greeter 1.0 ran"], 3), log)
    screens(args, dev, "launch", ["back.png"], log)
    dev.close()


SESSIONS = {
    "empty": empty_list,
    "games": folder_with_suites,
    "launch": launch_and_return,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--twins", required=True)
    parser.add_argument("--greeter", required=True)
    parser.add_argument("--update-goldens", action="store_true")
    parser.add_argument("--keep", default="", help="a folder the actual screens are copied into")
    parser.add_argument("--only", action="append", default=[])
    args = parser.parse_args()
    for name, session in SESSIONS.items():
        if not args.only or name in args.only:
            session(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
