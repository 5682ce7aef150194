#!/usr/bin/env python3
"""Runs a VM executable (under an emulator) and compares its console output and exit status with
an expectation file: the program's output lines followed by a line "exit status: N". In a
checked-in expectation a line "..." stands for any number of lines (a stack trace's frames).

The console lines are the debug-log lines that start with "[JAVA]" (the prefix removed); other
lines of the log are shown when the comparison fails. Each run gets a fresh device root, so runs
never meet through the single-instance channel."""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

CONSOLE_PREFIX = "[JAVA]"


REGISTRY_FILE = os.path.join("Registry", "SOFTWARE", "Apps", "Brolland Java", "Properties.reg")


def run_vm(command, timeout, registry=()):
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root:
        if registry:
            path = os.path.join(root, REGISTRY_FILE)
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in registry))
        env = dict(os.environ, MIVO_DEVICE_ROOT=root)
        proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                              timeout=timeout)
    log = proc.stdout.decode("utf-8", "replace").splitlines()
    console = [line[len(CONSOLE_PREFIX):] for line in log if line.startswith(CONSOLE_PREFIX)]
    return console, log, proc.returncode


def matches(expected, actual):
    """Expected lines against actual ones; "..." matches any run of lines. Dynamic programming
    over positions, so long outputs need no deep recursion."""
    # reach[j]: expected[:i] can match actual[:j].
    reach = [True] + [False] * len(actual)
    for line in expected:
        if line == "...":
            for j in range(1, len(actual) + 1):
                reach[j] = reach[j] or reach[j - 1]
        else:
            reach = [False] + [reach[j] and actual[j] == line for j in range(len(actual))]
    return reach[len(actual)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--expected", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--timeout", type=int, default=100)
    parser.add_argument("--registry", action="append", default=[], metavar="NAME=VALUE",
                        help="a property line of the device root's registry file")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = [c for c in args.command if c != "--"]
    if args.emulator:
        command = [args.emulator] + command
    console, log, status = run_vm(command, args.timeout, args.registry)
    actual = console + ["exit status: %d" % status]
    with open(args.expected, encoding="utf-8") as f:
        expected = f.read().splitlines()
    if matches(expected, actual):
        return 0
    sys.stdout.write("\n".join(difflib.unified_diff(expected, actual, "expected", "actual", lineterm="")) + "\n")
    sys.stdout.write("--- whole log:\n" + "\n".join(log) + "\n")
    return 1


if __name__ == "__main__":
    sys.exit(main())
