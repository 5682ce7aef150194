#!/usr/bin/env python3
"""Writes the reference JVM's answer for a Java test program: its standard output followed by a
line "exit status: N" (the format scripts/vm-output-check.py compares).

The run must end with status 0 and print nothing on stderr (scripts/reference_jvm.py), unless
--allow-failure says that a failing run is the program's answer."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_jvm  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True)
    parser.add_argument("--classes", required=True, help="a folder of class files or a JAR")
    parser.add_argument("--out", required=True)
    parser.add_argument("--allow-failure", action="store_true")
    # The JVM's verifier loads the classes an assignment names and refuses the whole class when one
    # is missing; this VM's verifier takes a class it cannot load as unknown, so a suite meets its
    # missing classes only where an instruction resolves one, as the JVM does unverified.
    parser.add_argument("--unverified", action="store_true",
                        help="run the program's classes unverified: missing classes fail where resolved")
    # A program that fills the heap until OutOfMemoryError meets it on the JVM within that heap (its
    # default one would take minutes and gigabytes).
    parser.add_argument("--heap", help="the JVM's largest heap (-Xmx), e.g. 16m")
    parser.add_argument("main")
    parser.add_argument("args", nargs="*")
    a = parser.parse_args()
    try:
        unverified = ["-XX:+UnlockDiagnosticVMOptions", "-XX:-BytecodeVerificationRemote"] if a.unverified else []
        heap = ["-Xmx" + a.heap] if a.heap else []
        out, status = reference_jvm.run(a.java, ["-Xshare:off"] + heap + unverified + ["-cp", a.classes, a.main] + a.args,
                                        allow_failure=a.allow_failure)
    except reference_jvm.ReferenceJvmError as e:
        print("java-expectation: %s" % e, file=sys.stderr)
        return 1
    lines = out.decode("utf-8", "replace").splitlines()
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines + ["exit status: %d" % (status & 0xFF)]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
