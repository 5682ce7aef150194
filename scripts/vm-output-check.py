#!/usr/bin/env python3
"""Runs a VM executable (under an emulator) and compares its console output and exit status with
an expectation file: the program's output lines followed by a line "exit status: N". In a
checked-in expectation a line "..." stands for any number of lines (a stack trace's frames).

The console lines are the debug-log lines that start with "[JAVA]" (the prefix removed), less
those that start with a --without prefix; other lines of the log are shown when the comparison
fails. Each check gets a fresh device root, so
checks never meet through the single-instance channel.

The command may be several VM runs separated by "--then", one process after the other over the
same device root ("@DEVICE@" in an argument stands for its path): their console lines are
compared as one, every run but the last must end with status 0, and the last one's status is
the one checked."""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

CONSOLE_PREFIX = "[JAVA]"


REGISTRY_FILE = os.path.join("Registry", "SOFTWARE", "Apps", "Brolland Java", "Properties.reg")


THEN = "--then"
DEVICE = "@DEVICE@"


def run_vm(command, timeout, registry=()):
    """Runs each part of command (split at "--then") until one before the last fails."""
    runs = [[]]
    for arg in command:
        if arg == THEN:
            runs.append([])
        else:
            runs[-1].append(arg)
    console, log, status = [], [], 0
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root:
        if registry:
            path = os.path.join(root, REGISTRY_FILE)
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in registry))
        env = dict(os.environ, MIVO_DEVICE_ROOT=root)
        for n, run in enumerate(runs):
            run = [arg.replace(DEVICE, root) for arg in run]
            proc = subprocess.run(run, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                  timeout=timeout)
            lines = proc.stdout.decode("utf-8", "replace").splitlines()
            log += lines
            console += [line[len(CONSOLE_PREFIX):] for line in lines if line.startswith(CONSOLE_PREFIX)]
            status = proc.returncode
            if status != 0 and n + 1 < len(runs):
                console.append("run %d of %d ended with status %d" % (n + 1, len(runs), status))
                break
    return console, log, status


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
    parser.add_argument("--without", action="append", default=[], metavar="PREFIX",
                        help="leave out console lines that start with PREFIX (this VM's own notes, where "
                             "the expectation is the reference JVM's answer)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = [c for c in args.command if c != "--"]
    if args.emulator:
        command = [args.emulator] + [c for arg in command for c in ([arg, args.emulator] if arg == THEN else [arg])]
    timeout = args.timeout
    if os.environ.get("MIVO_GC_STRESS", "0") not in ("", "0"):
        timeout *= 10  # a collection and compaction before every allocation
    console, log, status = run_vm(command, timeout, args.registry)
    console = [line for line in console if not any(line.startswith(p) for p in args.without)]
    actual = console + ["exit status: %d" % status]
    with open(args.expected, encoding="utf-8") as f:
        expected = f.read().splitlines()
    # The program's arguments are its own: the launcher must not call them unknown options.
    ignored = [line for line in log if "is not an option, ignored" in line]
    if matches(expected, actual) and not ignored:
        return 0
    if ignored:
        sys.stdout.write("the launcher ignored arguments of the program:\n" + "\n".join(ignored) + "\n")
    sys.stdout.write("\n".join(difflib.unified_diff(expected, actual, "expected", "actual", lineterm="")) + "\n")
    sys.stdout.write("--- whole log:\n" + "\n".join(log) + "\n")
    return 1


if __name__ == "__main__":
    sys.exit(main())
