#!/usr/bin/env python3
"""What starting a program costs on mivo: guest instructions and wall time.

Two programs, each compiled on the device at start (as every `-jar` and `-midlet` run is):
- hello: `mivo -jar hello.jar Hello` (startup/hello: one println);
- first paint: `mivo -midlet firstpaint.jar FirstPaint` on a 240x320 headless screen
  (startup/firstpaint: a Canvas that prints "first paint" from its first paint() and ends).

Prints the guest instructions of each run (the qemu plugin tests/bench/guest_count.c; the count
repeats exactly, so two builds compare at a glance) and, over --runs runs, the wall time from
launch to the end of hello and to the "first paint" line (best and all; times move with the
machine's load, so take them at low load). A measure, not a test: nothing here fails on a figure.

usage: tests/bench/startup.py [--build DIR] [--runs N]
(needs the build tree's `mivo` and class folders: scripts/build arm --target mivo ams)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RUN_TIMEOUT_S = 300


def make_jar(build, source, out):
    apis = [os.path.join(build, d) for d in ("classlib/classlib_classes", "lcdui/lcdui_classes", "ams/ams_classes")]
    apis.append(os.path.join(build, "java", "api-stubs"))
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-jar.py"), "--out", out, "--sources", source,
                    "--ecj", shutil.which("ecj") or "ecj", "--bootclasspath", ":".join(apis)],
                   check=True, stdout=subprocess.DEVNULL)


def environment(device):
    return dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_SCREEN="240x320")


def count(plugin, command, device):
    """The guest instructions of one run of command (a qemu-arm command line)."""
    result = subprocess.run([command[0], "-plugin", plugin] + command[1:], env=environment(device),
                            capture_output=True, text=True, errors="replace", timeout=RUN_TIMEOUT_S)
    counts = [int(line.split()[2]) for line in result.stderr.splitlines() if line.startswith("guest instructions ")]
    if result.returncode != 0 or not counts:
        sys.exit("startup: the counted run failed (status %d)\n%s%s" % (result.returncode, result.stdout, result.stderr))
    return counts[-1]


def time_until(command, device, marker):
    """Milliseconds from launch until a line of stdout holds marker (None: until the end)."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=environment(device), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, errors="replace")
    seen = None
    output = []
    for line in process.stdout:
        output.append(line)
        if seen is None and marker is not None and marker in line:
            seen = time.monotonic()
    process.wait(timeout=RUN_TIMEOUT_S)
    end = time.monotonic() if marker is None else seen
    if process.returncode != 0 or end is None:
        sys.exit("startup: %s ended with status %d\n%s" % (" ".join(command), process.returncode, "".join(output)))
    return (end - start) * 1000.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build")), "arm"))
    ap.add_argument("--runs", type=int, default=3, help="timed runs of each program (default 3)")
    a = ap.parse_args()
    qemu = shutil.which("qemu-arm")
    mivo = os.path.join(a.build, "mivo")
    if qemu is None or not os.path.exists(mivo):
        sys.exit("startup: qemu-arm or %s is missing" % mivo)
    work = os.path.join(os.path.dirname(a.build), "bench", "startup")
    os.makedirs(work, exist_ok=True)
    plugin = os.path.join(work, "guest_count.so")
    source = os.path.join(HERE, "guest_count.c")
    if not os.path.exists(plugin) or os.path.getmtime(plugin) < os.path.getmtime(source):
        subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", plugin, source], check=True)
    hello, paint = os.path.join(work, "hello.jar"), os.path.join(work, "firstpaint.jar")
    make_jar(a.build, os.path.join(HERE, "startup", "hello"), hello)
    make_jar(a.build, os.path.join(HERE, "startup", "firstpaint"), paint)
    programs = [("hello -jar", [qemu, mivo, "-jar", hello, "Hello"], None),
                ("first paint", [qemu, mivo, "-midlet", paint, "FirstPaint"], "first paint")]
    for name, command, marker in programs:
        with tempfile.TemporaryDirectory() as device:
            instructions = count(plugin, command, device)
        times = []
        for _ in range(a.runs):
            with tempfile.TemporaryDirectory() as device:
                times.append(time_until(command, device, marker))
        what = "to the end" if marker is None else "to \"%s\"" % marker
        print("%-12s guest instructions %10d; ms %s: best %.0f (%s)"
              % (name, instructions, what, min(times), " ".join("%.0f" % t for t in times)))
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
