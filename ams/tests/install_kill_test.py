#!/usr/bin/env python3
"""Installs killed (SIGKILL) at random points: after each kill the next start (-list) must show
every suite either whole or not at all, the suite installed before must be intact, and no
temporary file may remain. The install alternates between a new suite and updates of it.

usage: install_kill_test.py --mivo MIVO [--emulator QEMU] --hello JAR [--rounds N] [--seed S]"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_test import Device, patched_jar, snapshot  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--rounds", type=int, default=1000 if os.environ.get("MIVO_STRESS") == "1" else 200)
    parser.add_argument("--seed", type=int, default=24)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    dev = Device(args)
    # The suite installed before: "Keep" (s1_) with a record store.
    keep = os.path.join(dev.root, "keep.jar")
    patched_jar(args.hello, keep, MIDlet_Name="Keep")
    dev.put_suite(keep, jad_name="keep.jad", name="Keep")
    out, status, log = dev.run("-install", "file:////inbox/keep.jad")
    if status != 3:
        print("FAIL setup\n" + "\n".join(log))
        return 1
    with open(os.path.join(dev.base, "s1__d0.db"), "wb") as f:
        f.write(b"RMS0 Keep's data")
    kept = dict((k, v) for k, v in snapshot(dev).items() if k.startswith("s1_"))
    versions = {}
    for v in ("1.0", "1.1"):
        jar = os.path.join(dev.root, "hello-%s.jar" % v)
        patched_jar(args.hello, jar, MIDlet_Version=v)
        versions[v] = jar
    cmd = ([args.emulator] if args.emulator else []) + [args.mivo]
    env = dict(os.environ, MIVO_DEVICE_ROOT=dev.root)
    failures = 0
    killed = 0
    for n in range(args.rounds):
        v = rng.choice(("1.0", "1.1"))
        dev.put_suite(versions[v], version=v, jar_url="hello.jar")
        shutil.copy(versions[v], os.path.join(dev.inbox, "hello.jar"))
        p = subprocess.Popen(cmd + ["-install", "file:////inbox/hello.jad", "-force"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, 1.2))
        if p.poll() is None:
            p.kill()
            killed += 1
        p.wait()
        out, status, log = dev.run("-list")
        files = snapshot(dev)
        problems = []
        if dict((k, v2) for k, v2 in files.items() if k.startswith("s1_")) != kept:
            problems.append("the suite installed before changed")
        if [f for f in files if f.startswith("t.p")]:
            problems.append("temporary files: %r" % [f for f in files if f.startswith("t.p")])
        names = [line.strip() for line in out if line.startswith("  Name: ")]
        if "Name: Keep" not in names:
            problems.append("Keep not listed")
        if "Name: Hello" in names:
            i = out.index("  Name: Hello")
            listed = out[i + 2].strip()[len("Version: "):]
            storage = out[i + 3].strip()[len("Storage name: "):]
            have = sorted(f[len(storage):] for f in files if f.startswith(storage))
            if have != [".jah", ".obj", "suite.utf"]:
                problems.append("Hello listed with files %r" % have)
            elif ("MIDlet-Version\x00\x03" + listed).encode() not in files[storage + "suite.utf"]:
                problems.append("Hello listed as %s, its attributes say otherwise" % listed)
        else:
            strays = [f for f in files if f.startswith("s") and not f.startswith("s1_") and f != "selector.utf"]
            if strays:
                problems.append("files of a suite not listed: %r" % strays)
        if problems:
            failures += 1
            print("FAIL round %d (version %s): %s" % (n, v, "; ".join(problems)))
            for line in log:
                print("  | " + line)
    print("%d rounds, %d killed, %d failed" % (args.rounds, killed, failures))
    dev.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
