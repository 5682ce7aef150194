#!/usr/bin/env python3
"""Compiles Java sources with the desktop javac and runs one main class; its status decides.

usage: run_host_java.py --javac JAVAC --java JAVA --work DIR --main CLASS SOURCE...
"""
import argparse
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--javac", default="javac")
    ap.add_argument("--java", default="java")
    ap.add_argument("--work", required=True)
    ap.add_argument("--main", required=True)
    ap.add_argument("sources", nargs="+")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    r = subprocess.run([a.javac, "-nowarn", "-encoding", "UTF-8", "-d", a.work] + a.sources)
    if r.returncode != 0:
        sys.exit("javac failed")
    sys.exit(subprocess.run([a.java, "-cp", a.work, a.main], timeout=120).returncode)


if __name__ == "__main__":
    main()
