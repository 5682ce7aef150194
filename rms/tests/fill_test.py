#!/usr/bin/env python3
"""A record store that runs the disk full, on a real file system: the device root is a tmpfs of
VOLUME bytes mounted in a mount namespace of the test's own (as root), or else a folder under
a file-size limit (RLIMIT_FSIZE with SIGXFSZ ignored, so a write past it fails with EFBIG);
where neither can be had the test is skipped (status 77). "fill write" fills a store until
RecordStoreFullException and checks the store, another suite's store and the VM; every other file
of the device root must keep its bytes; then "fill check N" in a new process finds the N records.

    fill_test.py --emulator QEMU --vm VM"""
import argparse
import hashlib
import os
import resource
import signal
import subprocess
import sys
import tempfile

VOLUME = 256 * 1024
SKIPPED = 77


def console(out):
    return [line[len("[JAVA]"):] for line in out.splitlines() if line.startswith("[JAVA]")]


def snapshot(root, skip):
    """Digest of every file under root but those whose name starts with skip."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.startswith(skip):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return files


def run_vm(args, root, mode, *program):
    env = dict(os.environ, MIVO_DEVICE_ROOT=root)

    def limit():
        if mode == "file-size":
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (VOLUME, VOLUME))

    done = subprocess.run([args.emulator, args.vm, *program], env=env, preexec_fn=limit,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    lines = console(done.stdout.decode("utf-8", "replace"))
    return done.returncode, lines


def fill(args, root, mode):
    failures = []
    # A first life makes the VM's own files (its settings among them); the fill must leave them alone.
    status, lines = run_vm(args, root, mode, "fill", "check", "0")
    before = snapshot(root, "s1_")
    # The volume full: the program finds the tmpfs full by its free space, the file-size limit by
    # its refusals alone.
    status, lines = run_vm(args, root, mode, "fill", "write", "volume" if mode == "tmpfs" else "limit")
    print("\n".join(lines))
    count = [int(line.split()[1]) for line in lines if line.startswith("records: ")]
    if status != 0 or not count or any(not line.startswith(("ok ", "records: ")) for line in lines):
        failures.append("fill write: status %d" % status)
    after = snapshot(root, "s1_")
    for name in sorted(set(before) | set(after)):
        if name.startswith("fill/s2_") and name not in before:
            continue
        if before.get(name) != after.get(name):
            failures.append("the fill changed the device root's file " + name)
    if count:
        status, lines = run_vm(args, root, mode, "fill", "check", str(count[0]))
        print("\n".join(lines))
        if status != 0 or len(lines) != 2 or any(not line.startswith("ok ") for line in lines):
            failures.append("fill check: status %d" % status)
    return failures


def inside(args):
    with tempfile.TemporaryDirectory(prefix="mivo-fill-") as root:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=700" % VOLUME, "tmpfs", root], check=True)
        failures = fill(args, root, "tmpfs")
        subprocess.run(["umount", root])
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--vm", required=True)
    parser.add_argument("--inside", action="store_true", help="run in the mount namespace made for the test")
    args = parser.parse_args()
    if args.inside:
        failures = inside(args)
    elif os.geteuid() == 0 and subprocess.run(["unshare", "-m", "true"], stderr=subprocess.DEVNULL).returncode == 0:
        return subprocess.run(["unshare", "-m", sys.executable, __file__, "--inside", "--emulator", args.emulator,
                               "--vm", args.vm]).returncode
    else:
        try:
            resource.setrlimit(resource.RLIMIT_FSIZE, resource.getrlimit(resource.RLIMIT_FSIZE))
        except (ValueError, OSError):
            print("skipped: neither a mount namespace nor a file-size limit")
            return SKIPPED
        with tempfile.TemporaryDirectory(prefix="mivo-fill-") as root:
            failures = fill(args, root, "file-size")
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
