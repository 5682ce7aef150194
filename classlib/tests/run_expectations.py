#!/usr/bin/env python3
"""Runs Java test programs and compares their output with the expectations beside them.

usage: run_expectations.py --java JAVA --classes DIR [--ours] EXPECT_DIR [NAME...]

Each test program NAME.java (a main class in the unnamed package) has its expected output in
NAME.expected, one line per printed line. A line written "[ours] text" is where this class
library answers differently from the desktop JVM on purpose (a message, a case rule, a search
edge): with --ours the text is expected, otherwise (the reference run on the desktop JVM) the
line is not compared, though it must still be there.

The same expectations serve the device run (device_expectation.py, tests/device).
"""
import argparse
import os
import subprocess
import sys

OURS = "[ours] "


def expected_lines(path, ours):
    """The expectation as a list of (text or None when not compared)."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n")[:-1]:
            if line.startswith(OURS):
                out.append(line[len(OURS):] if ours else None)
            else:
                out.append(line)
    return out


def compare(name, want, got):
    problems = []
    if len(want) != len(got):
        problems.append("%s: %d lines expected, %d printed" % (name, len(want), len(got)))
    for i, (w, g) in enumerate(zip(want, got)):
        if w is not None and w != g:
            problems.append("%s:%d: expected %r, printed %r" % (name, i + 1, w, g))
    return problems


def run_program(java, classpath, main_class, expectation, ours, name):
    """Runs one program, prints "name ok" or "name FAILED" and answers the problems found."""
    r = subprocess.run([java, "-cp", classpath, main_class], capture_output=True, timeout=60)
    got = r.stdout.decode("utf-8", "replace").split("\n")
    if got and got[-1] == "":
        got.pop()
    found = compare(name, expected_lines(expectation, ours), got)
    if r.returncode != 0:
        found.append("%s: exit status %d\n%s" % (name, r.returncode, r.stderr.decode()))
    print("%-24s %s" % (name, "ok" if not found else "FAILED"))
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--java", default="java")
    ap.add_argument("--classes", required=True)
    ap.add_argument("--ours", action="store_true")
    ap.add_argument("expect_dir")
    ap.add_argument("names", nargs="*")
    a = ap.parse_args()
    names = a.names or sorted(f[:-len(".expected")] for f in os.listdir(a.expect_dir)
                              if f.endswith(".expected"))
    problems = []
    for name in names:
        problems += run_program(a.java, a.classes, name, os.path.join(a.expect_dir, name + ".expected"),
                                a.ours, name)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
