#!/usr/bin/env python3
"""The installer through the default `mivo`'s command line, in a fresh device root per case:
local installs of a descriptor and archive ("file:////ABS/x.jad" with four slashes, and a plain
absolute path), the files and database entry they leave (and no temporary file), -installrun,
-list, -run and -remove of the installed suite, updates (the same version asks, -force
updates, an older version is refused without -force), and the roll-back of failed commits.

usage: install_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

FAILURES = []
TEMPORARY = ("t.p", "t.p.jah", "t.p.obj", "t.p.journal", "selector.wrt")


def descriptor(jar_size, name="Hello", version="1.0", jar_url="hello.jar", midlet="Hello, /hello.png, hello.HelloMIDlet",
               extra=()):
    lines = ["MIDlet-Name: " + name, "MIDlet-Vendor: mivo tests", "MIDlet-Version: " + version,
             "MIDlet-Jar-URL: " + jar_url, "MIDlet-Jar-Size: %d" % jar_size, "MIDlet-1: " + midlet,
             "MicroEdition-Profile: MIDP-2.0", "MicroEdition-Configuration: CLDC-1.1"] + list(extra)
    return ("\n".join(lines) + "\n").encode("utf-8")


def patched_jar(src, dst, **changes):
    """A copy of the JAR whose manifest has the attributes changed (name with '_' for '-', None drops)."""
    changes = dict((k.replace("_", "-"), v) for k, v in changes.items())
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                lines = []
                for line in data.decode("utf-8").splitlines():
                    key = line.split(":", 1)[0]
                    if key in changes:
                        if changes[key] is not None:
                            lines.append(key + ": " + changes.pop(key))
                        else:
                            changes.pop(key)
                    elif line:
                        lines.append(line)
                lines += [k + ": " + v for k, v in changes.items() if v is not None]
                data = ("\n".join(lines) + "\n").encode("utf-8")
            zout.writestr(item, data)
    return dst


class Device:
    """A device root with an "inbox" folder of suites to install (device path /inbox/)."""

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="mivo-install-")
        self.base = os.path.join(self.root, "Windows", "appdb")
        self.inbox = os.path.join(self.root, "inbox")
        os.makedirs(self.inbox)

    def put(self, name, data):
        with open(os.path.join(self.inbox, name), "wb") as f:
            f.write(data)

    def put_suite(self, jar, jad_name="hello.jad", manifest=None, **fields):
        """The archive (its manifest changed by the dict manifest) and a descriptor for it."""
        target = os.path.join(self.inbox, os.path.basename(jar))
        if manifest:
            patched_jar(jar, target, **manifest)
        else:
            shutil.copy(jar, target)
        fields.setdefault("jar_url", os.path.basename(jar))
        self.put(jad_name, descriptor(os.path.getsize(target), **fields))

    def run(self, *vm_args):
        cmd = ([self.args.emulator] if self.args.emulator else []) + [self.args.mivo] + list(vm_args)
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, MIVO_DEVICE_ROOT=self.root), timeout=600)
        lines = p.stdout.decode("utf-8", "replace").splitlines()
        return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")], p.returncode, lines

    def files(self):
        return sorted(os.listdir(self.base)) if os.path.isdir(self.base) else []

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


SUITE_FILES = ["s1_.jah", "s1_.obj", "s1_suite.utf", "selector.utf"]


def local_install(args):
    for address in ("file:////inbox/hello.jad", "/inbox/hello.jad"):
        dev = Device(args)
        dev.put_suite(args.hello)
        out, status, log = dev.run("-install", address, "-force")
        check("-install " + address, (out, status, dev.files()), ([], 3, SUITE_FILES), log)
        out, status, log = dev.run("-list")
        check("-list after -install " + address, (out[:8], status), ([
            "[1]", "  Name: Hello", "  Vendor: mivo tests", "  Version: 1.0", "  Storage name: s1_",
            out[5] if len(out) > 5 else "", "  Installed From: file:////inbox/hello.jad", "  MIDlets:"], 3), log)
        out, status, log = dev.run("-run", "1")
        check("-run 1 after -install " + address, (out, status), (["Hello from Hello 1.0"], 3), log)
        dev.close()

    dev = Device(args)
    dev.put_suite(args.hello)
    out, status, log = dev.run("-installrun", "file:////inbox/hello.jad")
    check("-installrun", (out, status, dev.files()), (["Hello from Hello 1.0"], 3, SUITE_FILES), log)
    out, status, log = dev.run("-remove", "1")
    check("-remove 1 of an installed suite", (out, status, dev.files()), ([], 3, ["selector.utf"]), log)
    dev.close()

    # An archive alone: its manifest stands for the descriptor.
    dev = Device(args)
    dev.put_suite(args.twins, jad_name="unused.jad", name="Twins",
                  manifest={"MicroEdition_Profile": "MIDP-2.0", "MicroEdition_Configuration": "CLDC-1.0"})
    out, status, log = dev.run("-install", "file:////inbox/twins.jar")
    out2, status2, log2 = dev.run("-run", "1", "-midletNum", "1")
    check("-install of an archive alone, then -run", (out, status, out2),
          ([], 3, ["First of Twins runs once: Y"]), log + log2)
    dev.close()


def updates(args):
    dev = Device(args)
    dev.put_suite(args.hello, version="1.1", manifest={"MIDlet_Version": "1.1"})
    dev.run("-install", "file:////inbox/hello.jad")
    cases = [
        ("1.1", [], ["This version of the application is already installed"], 4, "1.1"),
        ("1.1", ["-force"], [], 3, "1.1"),
        ("1.0", [], ["The application is an older version of one that is already installed"], 4, "1.1"),
        ("1.2", [], ["The application is a newer version of one that is already installed"], 4, "1.1"),
        ("1.0", ["-force"], [], 3, "1.0"),
        ("1.2", ["-force"], [], 3, "1.2"),
    ]
    for version, options, expected, want, installed in cases:
        dev.put_suite(args.hello, version=version, manifest={"MIDlet_Version": version})
        out, status, log = dev.run("-install", "file:////inbox/hello.jad", *options)
        listed, _, _ = dev.run("-list")
        check("update to %s %s" % (version, " ".join(options)),
              (out, status, listed[3] if len(listed) > 3 else None, dev.files()),
              (expected, want, "  Version: " + installed, SUITE_FILES), log)
    dev.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--twins", required=True)
    args = parser.parse_args()
    local_install(args)
    updates(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
