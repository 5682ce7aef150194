#!/usr/bin/env python3
"""How much slower the first repetitions of an allocating loop run than the later ones on mivo.

Runs the Alloc kernel (java/Alloc.java: short-lived nodes) on the default `mivo` under qemu-arm,
its JAR compiled on the device, for REPS repetitions in one VM life, and prints each repetition's
time, then the ratio of the first FIRST repetitions' mean to the median of the rest. Memory the
heap never touched before costs its first touch (under qemu more than on a phone), so a ratio
well above 1 says that early allocation runs into fresh pages. A measure, not a test: nothing
here fails on a figure. Best taken at low load; --runs repeats the whole run and prints each.

usage: tests/bench/alloc_warmup.py [--build DIR] [--reps N] [--size N] [--first N] [--runs N]
(the build tree's `mivo` and tests/bench/bench_kernels.jar: scripts/build arm --target mivo
bench_kernels_jar)
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def one_run(qemu, mivo, jar, reps, size):
    root = tempfile.mkdtemp(prefix="mivo-device-")
    try:
        out = subprocess.run([qemu, mivo, "-jar", jar, "Alloc", str(reps), str(size)], env=dict(os.environ, MIVO_DEVICE_ROOT=root),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    times = [int(m.group(1)) for m in re.finditer(r"time_ms=(\d+) check=", out.stdout)]
    if out.returncode != 0 or len(times) != reps:
        sys.exit("mivo ended with status %d after %d of %d repetitions:\n%s" % (out.returncode, len(times), reps, out.stdout))
    return times


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build")), "arm"))
    ap.add_argument("--reps", type=int, default=12, help="repetitions in one VM life (default 12)")
    ap.add_argument("--size", type=int, default=100000, help="nodes per repetition (default 100000, about 3 MB)")
    ap.add_argument("--first", type=int, default=2, help="the early repetitions compared (default 2)")
    ap.add_argument("--runs", type=int, default=1, help="whole runs (default 1)")
    a = ap.parse_args()
    if a.reps <= a.first:
        ap.error("--reps must exceed --first")
    qemu = shutil.which("qemu-arm")
    mivo = os.path.join(a.build, "mivo")
    jar = os.path.join(a.build, "tests", "bench", "bench_kernels.jar")
    for need, what in ((qemu, "qemu-arm"), (mivo if os.path.exists(mivo) else None, mivo),
                       (jar if os.path.exists(jar) else None, jar)):
        if need is None:
            sys.exit("alloc_warmup: %s is missing" % what)
    for run in range(a.runs):
        times = one_run(qemu, mivo, jar, a.reps, a.size)
        first = statistics.mean(times[:a.first])
        later = statistics.median(times[a.first:])
        print("run %d: ms %s; first %d mean %.0f, later median %.0f, ratio %.2f"
              % (run + 1, " ".join(str(t) for t in times), a.first, first, later, first / max(later, 0.1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
