#!/usr/bin/env python3
"""Runs the reference JVM (the desktop JDK 17) for an answer recorded at build time.

An answer is only worth recording when the JVM is the one the answers were written for and the
run went as intended: any other major version, a non-zero exit status or anything on stderr
fails the generation, unless the caller says that the program's failure is its answer
(allow_failure: the exit status and stderr are then part of what the program does).

As a command: reference_jvm.py --java JAVA [--allow-failure] -- ARGS...  runs JAVA ARGS with its
output passed through, under the same checks.
"""
import argparse
import re
import subprocess
import sys

MAJOR = 17


class ReferenceJvmError(Exception):
    pass


def check_version(java):
    proc = subprocess.run([java, "-version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    text = proc.stdout.decode("utf-8", "replace")
    m = re.search(r'version "(\d+)(?:\.(\d+))?', text)
    if proc.returncode != 0 or m is None:
        raise ReferenceJvmError("%s -version did not name a version: %r" % (java, text))
    major = int(m.group(1))
    if major == 1 and m.group(2) is not None:  # "1.8.0" names Java 8
        major = int(m.group(2))
    if major != MAJOR:
        raise ReferenceJvmError("%s is Java %d; the reference answers need Java %d" % (java, major, MAJOR))


def run(java, args, allow_failure=False, timeout=120):
    """Runs java ARGS; returns (stdout bytes, exit status). Raises ReferenceJvmError."""
    check_version(java)
    # No shared-memory performance file: with many JVMs at once one can find its file held by
    # another and say so on standard output, inside the answer.
    command = [java, "-XX:-UsePerfData"] + list(args)
    proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if not allow_failure:
        problems = []
        if proc.returncode != 0:
            problems.append("exit status %d" % proc.returncode)
        if proc.stderr:
            problems.append("stderr: %s" % proc.stderr.decode("utf-8", "replace").strip())
        if problems:
            raise ReferenceJvmError("%s: %s" % (" ".join(command), "; ".join(problems)))
    return proc.stdout, proc.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True)
    parser.add_argument("--allow-failure", action="store_true")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    args = a.args[1:] if a.args[:1] == ["--"] else a.args
    try:
        out, status = run(a.java, args, a.allow_failure, timeout=600)
    except ReferenceJvmError as e:
        print("reference JVM: %s" % e, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(out)
    return status


if __name__ == "__main__":
    sys.exit(main())
