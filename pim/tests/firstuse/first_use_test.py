#!/usr/bin/env python3
"""The PIM store is opened when a program first asks for PIM, not at every start: on a device
root whose store is damaged and holds an unfinished change (pim.db.tmp), a run that asks for no
list prints nothing of the store and leaves both files alone; a run that asks (PIM.getInstance)
opens the store then: the unfinished change is dropped and the damaged store is reported."""
import argparse
import os
import subprocess
import sys
import tempfile


def run(vm, root, group):
    env = dict(os.environ, MIVO_DEVICE_ROOT=root)
    proc = subprocess.run(vm + [group], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=600)
    return proc.returncode, proc.stdout.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="")
    parser.add_argument("--vm", required=True)
    args = parser.parse_args()
    vm = ([args.emulator] if args.emulator else []) + [args.vm]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "Windows", "pim")
        os.makedirs(folder)
        store, unfinished = os.path.join(folder, "pim.db"), os.path.join(folder, "pim.db.tmp")
        for path in (store, unfinished):
            with open(path, "wb") as f:
                f.write(b"not a store")

        status, out = run(vm, root, "untouched")
        if status != 0 or "a run that asks for no list" not in out or "PIM store" in out:
            failures.append("a run without PIM (status %d) printed:\n%s" % (status, out))
        if not os.path.exists(unfinished):
            failures.append("a run without PIM opened the store (it dropped pim.db.tmp)")

        status, out = run(vm, root, "first-use")
        if "PIM store" not in out:
            failures.append("the first use did not report the damaged store (status %d):\n%s" % (status, out))
        if os.path.exists(unfinished):
            failures.append("the first use did not open the store (pim.db.tmp is still there)")
        with open(store, "rb") as f:
            if f.read() != b"not a store":
                failures.append("the damaged store was changed")
    for failure in failures:
        print("FAIL: " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
