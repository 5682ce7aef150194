#!/usr/bin/env python3
"""What starting a program costs on mivo: guest instructions, blocks translated and wall time.

Three programs, and the compilations of one process:
- hello -jar: `mivo -jar hello.jar Hello` (startup/hello: one println), compiled on the device at
  start as every `-jar` and `-midlet` run is;
- hello image: the same program built into a run-time image of its own (scripts/run-java
  SRC_DIR), nothing compiled at start: what hello -jar aims at;
- first paint: `mivo -midlet firstpaint.jar FirstPaint` on a 240x320 headless screen
  (startup/firstpaint: a Canvas that prints "first paint" from its first paint() and ends);
- compile first/warm: the benchmark kernels' JAR compiled in memory several times in one VM life
  (tests/bench/vm/CompileTime): the first compilation of the process against a later one.

Prints the guest instructions and the blocks qemu translated of each run (the qemu plugin
tests/bench/guest_count.c; both repeat exactly, so two builds compare at a glance: under qemu
the first run of each block costs some 12 to 16 us, far more than its instructions) and, over
--runs runs, the wall time from launch to the end of hello and to the "first paint" line (best
and all; times move with the machine's load, so take them at low load). A measure, not a test:
nothing here fails on a figure.

usage: tests/bench/startup.py [--build DIR] [--runs N]
(needs the build tree's `mivo` and class folders: scripts/build arm --target mivo ams)
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RUN_TIMEOUT_S = 300


def work_and_plugin(build):
    """The start-up benches' work folder and the counting plugin, built when its source is newer."""
    work = os.path.join(os.path.dirname(build), "bench", "startup")
    os.makedirs(work, exist_ok=True)
    plugin = os.path.join(work, "guest_count.so")
    source = os.path.join(HERE, "guest_count.c")
    if not os.path.exists(plugin) or os.path.getmtime(plugin) < os.path.getmtime(source):
        subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", plugin, source], check=True)
    return work, plugin


def make_jar(build, source, out):
    apis = [os.path.join(build, d) for d in ("classlib/classlib_classes", "lcdui/lcdui_classes", "ams/ams_classes")]
    apis.append(os.path.join(build, "java", "api-stubs"))
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-jar.py"), "--out", out, "--sources", source,
                    "--ecj", shutil.which("ecj") or "ecj", "--bootclasspath", ":".join(apis)],
                   check=True, stdout=subprocess.DEVNULL)


def environment(device):
    return dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_SCREEN="240x320")


def count(plugin, command, device):
    """The guest instructions and the blocks translated of one run of command (a qemu-arm
    command line), and its standard output."""
    result = subprocess.run([command[0], "-plugin", plugin] + command[1:], env=environment(device),
                            capture_output=True, text=True, errors="replace", timeout=RUN_TIMEOUT_S)
    counts = [int(line.split()[2]) for line in result.stderr.splitlines() if line.startswith("guest instructions ")]
    blocks = [int(line.split()[3]) for line in result.stderr.splitlines() if line.startswith("guest blocks translated ")]
    if result.returncode != 0 or not counts or not blocks:
        sys.exit("startup: the counted run failed (status %d)\n%s%s" % (result.returncode, result.stdout, result.stderr))
    return counts[-1], blocks[-1], result.stdout


def own_image_vm(build, program, main, args=()):
    """The VM executable scripts/run-java builds with program (a source folder) in its image
    (built by a run with args)."""
    source = os.path.realpath(program)
    built = subprocess.run([os.path.join(ROOT, "scripts", "run-java"), source, main] + list(args), capture_output=True,
                           text=True)
    if built.returncode != 0:
        sys.exit("startup: scripts/run-java %s %s failed\n%s" % (source, main, built.stderr))
    work = hashlib.sha1(("%s|%s" % (source, main)).encode()).hexdigest()[:16]
    return os.path.join(os.path.dirname(build), "run-java", work, "vm")


def compile_runs(qemu, plugin, vm, jar, reps, runs):
    """The first and a warm in-memory compilation of jar in one VM life (CompileTime): best ms of
    each over runs, and the blocks translated by the first and by the second."""
    firsts, warms = [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as device:
            result = subprocess.run([qemu, vm, jar, str(reps)], env=environment(device), capture_output=True,
                                    text=True, errors="replace", timeout=RUN_TIMEOUT_S)
        ms = [float(line.split()[-1]) for line in result.stdout.splitlines() if "compile ms " in line]
        if result.returncode != 0 or len(ms) != reps:
            sys.exit("startup: CompileTime failed (status %d)\n%s%s" % (result.returncode, result.stdout, result.stderr))
        firsts.append(ms[0])
        warms.append(min(ms[1:]))
    with tempfile.TemporaryDirectory() as device:
        none = count(plugin, [qemu, vm, jar, "0"], device)[1]
        one = count(plugin, [qemu, vm, jar, "1"], device)[1]
        two = count(plugin, [qemu, vm, jar, "2"], device)[1]
    return min(firsts), min(warms), one - none, two - one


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
    work, plugin = work_and_plugin(a.build)
    hello, paint = os.path.join(work, "hello.jar"), os.path.join(work, "firstpaint.jar")
    make_jar(a.build, os.path.join(HERE, "startup", "hello"), hello)
    make_jar(a.build, os.path.join(HERE, "startup", "firstpaint"), paint)
    hello_image = own_image_vm(a.build, os.path.join(HERE, "startup", "hello"), "Hello")
    programs = [("hello -jar", [qemu, mivo, "-jar", hello, "Hello"], None),
                ("hello image", [qemu, hello_image], None),
                ("first paint", [qemu, mivo, "-midlet", paint, "FirstPaint"], "first paint")]
    for name, command, marker in programs:
        with tempfile.TemporaryDirectory() as device:
            instructions, blocks, _ = count(plugin, command, device)
        times = []
        for _ in range(a.runs):
            with tempfile.TemporaryDirectory() as device:
                times.append(time_until(command, device, marker))
        what = "to the end" if marker is None else "to \"%s\"" % marker
        print("%-12s guest instructions %10d; blocks translated %6d; ms %s: best %.0f (%s)"
              % (name, instructions, blocks, what, min(times), " ".join("%.0f" % t for t in times)))
        sys.stdout.flush()
    subprocess.run([os.path.join(ROOT, "scripts", "build"), "arm", "--target", "bench_kernels_jar"], check=True,
                   stdout=subprocess.DEVNULL)
    kernels = os.path.join(a.build, "tests", "bench", "bench_kernels.jar")
    compile_vm = own_image_vm(a.build, os.path.join(HERE, "vm"), "CompileTime", [kernels, "0"])
    first, warm, first_blocks, warm_blocks = compile_runs(qemu, plugin, compile_vm, kernels, 4, a.runs)
    print("compile      first %.0f ms, warm %.0f ms (best of %d; the kernels' JAR in memory); blocks translated:"
          " first %d, second %d" % (first, warm, a.runs, first_blocks, warm_blocks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
