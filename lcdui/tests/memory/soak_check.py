#!/usr/bin/env python3
"""Runs a churning VM command for a while and checks that its resident memory stops growing.

usage: soak_check.py --seconds S --warm-up W --bound-mb N
                     [--stress-seconds S --stress-warm-up W --stress-bound-mb N]
                     [--emulator EMU] [--env K=V ...] -- COMMAND...

"{seconds}" in COMMAND becomes the run's length: S, or with MIVO_STRESS=1 the stress figures.
The command runs with a fresh device root (MIVO_DEVICE_ROOT); its resident memory (VmRSS of the
process, the emulator's included) is read every second. The run must end with status 0 and print
"churn done"; the resident memory at its end must be within N MB of the reading at W seconds
(the growth after the warm-up). The readings, and the program's own "heap-free" reports, are
printed every tenth of the run, so a passing run still tells its figures.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

CONSOLE_PREFIX = "[JAVA]"


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=int, required=True)
    ap.add_argument("--warm-up", type=int, required=True)
    ap.add_argument("--bound-mb", type=float, required=True)
    ap.add_argument("--stress-seconds", type=int)
    ap.add_argument("--stress-warm-up", type=int)
    ap.add_argument("--stress-bound-mb", type=float)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--env", action="append", default=[])
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    if os.environ.get("MIVO_STRESS") == "1" and a.stress_seconds:
        a.seconds, a.warm_up, a.bound_mb = a.stress_seconds, a.stress_warm_up, a.stress_bound_mb
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    command = [word.replace("{seconds}", str(a.seconds)) for word in command]
    prefix = [a.emulator] if a.emulator else []
    env_extra = dict(e.split("=", 1) for e in a.env)
    samples = []  # (seconds, KB)
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root, tempfile.TemporaryFile() as out:
        env = dict(os.environ, MIVO_DEVICE_ROOT=root, **env_extra)
        start = time.monotonic()
        proc = subprocess.Popen(prefix + command, stdout=out, stderr=subprocess.STDOUT, env=env)
        while proc.poll() is None:
            if time.monotonic() - start > 2 * a.seconds + 120:
                proc.kill()
                proc.wait()
                print("the run did not end within %d s" % (2 * a.seconds + 120))
                sys.exit(1)
            kb = rss_kb(proc.pid)
            if kb is not None:
                samples.append((time.monotonic() - start, kb))
            time.sleep(1)
        out.seek(0)
        log = out.read().decode("utf-8", "replace").splitlines()
    console = [line[len(CONSOLE_PREFIX):] for line in log if line.startswith(CONSOLE_PREFIX)]
    failures = []
    if proc.returncode != 0 or "churn done" not in console:
        failures.append("the run ended with status %d:\n%s" % (proc.returncode, "\n".join(log[-30:])))
    step = max(1, len(samples) // 10)
    for t, kb in samples[::step] + samples[-1:]:
        print("%6.0f s  %7.1f MB" % (t, kb / 1024.0))
    for line in console:
        if "heap-free" in line:
            print(line)
    warm = [kb for t, kb in samples if t >= a.warm_up]
    if len(warm) < 2:
        failures.append("the run ended before the warm-up of %d s was over" % a.warm_up)
    else:
        grown_mb = (warm[-1] - warm[0]) / 1024.0
        print("resident memory: %.1f MB at %d s, %.1f MB at the end, %.1f MB more (bound %.1f MB)" % (
            warm[0] / 1024.0, a.warm_up, warm[-1] / 1024.0, grown_mb, a.bound_mb))
        if grown_mb > a.bound_mb:
            failures.append("resident memory grew %.1f MB after the warm-up, above the bound of %.1f MB" % (
                grown_mb, a.bound_mb))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
