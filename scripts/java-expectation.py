#!/usr/bin/env python3
"""Writes the reference JVM's answer for a Java test program: its standard output followed by a
line "exit status: N" (the format scripts/vm-output-check.py compares)."""
import argparse
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True)
    parser.add_argument("--classes", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("main")
    parser.add_argument("args", nargs="*")
    a = parser.parse_args()
    proc = subprocess.run([a.java, "-Xshare:off", "-cp", a.classes, a.main] + a.args, stdout=subprocess.PIPE,
                          timeout=120)
    lines = proc.stdout.decode("utf-8", "replace").splitlines()
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines + ["exit status: %d" % (proc.returncode & 0xFF)]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
