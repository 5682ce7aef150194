#!/usr/bin/env python3
"""Every benchmark kernel computes the same check value in Java (host JVM) and in C (qemu-arm).

A kernel whose two versions disagree would make its time ratio meaningless.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kernels import KERNELS, parse_runs  # noqa: E402


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (command[0], result.returncode, result.stderr))
    runs = parse_runs(result.stdout)
    if len(runs) != 1:
        raise RuntimeError("%s printed no single result line: %r" % (" ".join(command), result.stdout))
    return runs[0][1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True)
    parser.add_argument("--classes", required=True)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--c-dir", required=True)
    args = parser.parse_args()
    failures = 0
    for name, java_class, c_program, size in KERNELS:
        java = run([args.java, "-cp", args.classes, java_class, "1", str(size)])
        c = run([args.qemu, os.path.join(args.c_dir, "bench_" + c_program), "1", str(size)])
        status = "ok" if java == c else "MISMATCH"
        failures += java != c
        print("%-12s java %-12s c %-12s %s" % (name, java, c, status))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
