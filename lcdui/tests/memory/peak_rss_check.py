#!/usr/bin/env python3
"""Runs a VM command and a reference run of the same VM, and checks the command's console and
that its peak resident memory stays within a bound above the reference run's.

usage: peak_rss_check.py --expected FILE --bound-mb N [--emulator EMU] [--env K=V ...]
                         -- COMMAND... --reference REFERENCE...

Both runs get a fresh device root (MIVO_DEVICE_ROOT). The console lines ("[JAVA]" prefix) of
COMMAND followed by "exit status: N" must equal FILE; REFERENCE must end with status 0. The peak
resident set of a run is the kernel's maximum for the process (and what it waited for), so the
emulator's own memory is in both runs: the difference is what the program made the VM hold
beyond the reference run. Both peaks are printed, so a passing run still tells its figures.
"""
import argparse
import os
import subprocess
import sys
import tempfile

CONSOLE_PREFIX = "[JAVA]"
REFERENCE = "--reference"


def run(command, env_extra, timeout):
    """(console lines, whole log, exit status, peak RSS in KB) of one run."""
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root:
        env = dict(os.environ, MIVO_DEVICE_ROOT=root, **env_extra)
        with tempfile.TemporaryFile() as out:
            proc = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env)
            try:
                proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                raise
            # wait() above reaped the child; its usage went to this process's children total.
            out.seek(0)
            log = out.read().decode("utf-8", "replace").splitlines()
    console = [line[len(CONSOLE_PREFIX):] for line in log if line.startswith(CONSOLE_PREFIX)]
    return console, log, proc.returncode


def children_peak_kb():
    import resource
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--expected", required=True)
    ap.add_argument("--bound-mb", type=int, required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--env", action="append", default=[])
    ap.add_argument("--timeout", type=int, default=280)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    if REFERENCE not in command:
        ap.error("no " + REFERENCE + " run")
    cut = command.index(REFERENCE)
    main_run, reference_run = command[:cut], command[cut + 1:]
    prefix = [a.emulator] if a.emulator else []
    env_extra = dict(e.split("=", 1) for e in a.env)
    failures = []

    # The reference first: RUSAGE_CHILDREN keeps the largest peak of every child reaped so far,
    # so the smaller run must come first for the second reading to be the command's own.
    console, log, status = run(prefix + reference_run, env_extra, a.timeout)
    reference_kb = children_peak_kb()
    if status != 0:
        failures.append("the reference run ended with status %d:\n%s" % (status, "\n".join(log[-30:])))
    console, log, status = run(prefix + main_run, env_extra, a.timeout)
    peak_kb = max(children_peak_kb(), reference_kb)
    with open(a.expected, encoding="utf-8") as f:
        expected = f.read().splitlines()
    got = console + ["exit status: %d" % status]
    if got != expected:
        failures.append("console differs from %s:\n  got: %s\n  expected: %s\n--- log ---\n%s" % (
            a.expected, got, expected, "\n".join(log[-40:])))
    grown_mb = (peak_kb - reference_kb) / 1024.0
    print("peak resident memory: %.1f MB, reference run %.1f MB, %.1f MB more (bound %d MB)" % (
        peak_kb / 1024.0, reference_kb / 1024.0, grown_mb, a.bound_mb))
    if grown_mb > a.bound_mb:
        failures.append("the run held %.1f MB more than the reference run, above the bound of %d MB" % (
            grown_mb, a.bound_mb))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
