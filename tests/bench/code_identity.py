#!/usr/bin/env python3
"""Shows that a change to the compiler's own workings leaves its output byte for byte the same.

Usage: tests/bench/code_identity.py record FILE    (digests of this build's output into FILE)
       tests/bench/code_identity.py check FILE     (this build's against FILE; status 1 on a change)

Record with the build before the change, check with the build after it. The digests cover both
roads of the compiler: the class library's run-time image as the image builder writes it
(image mode), and suites compiled on the target under qemu-arm by mivo-compile-bench, in memory
(the CRC-32 of the unit's code-cache pages and blocks) and into a stored image (the file's
CRC-32): the generated suite of scripts/bench --compile and the benchmark kernels' JAR. Builds
what it needs in the arm tree first (MIVO_BUILD_DIR moves it, as for scripts/bench).
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "bench"))
import compile_suite  # noqa: E402

SUITE_CLASSES = 100


def output_crc(tool, jar, stored):
    command = ["qemu-arm", tool, "--reps", "1", "--digest"] + (["--stored"] if stored else []) + [jar]
    result = subprocess.run(command, capture_output=True, text=True, timeout=900)
    crcs = [line.split()[2] for line in result.stdout.splitlines() if line.startswith("output crc ")]
    if result.returncode != 0 or len(crcs) != 1:
        sys.exit("code_identity: %s failed (status %d)\n%s" % (" ".join(command), result.returncode, result.stderr))
    return crcs[0]


def digests():
    build_dir = os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build"))
    build = os.path.join(ROOT, "scripts", "build")
    subprocess.run([build, "arm", "--target", "mivo-compile-bench", "classlib", "bench_kernels_jar"], check=True,
                   stdout=subprocess.DEVNULL)
    arm = os.path.join(build_dir, "arm")
    tool = os.path.join(arm, "tests", "bench", "mivo-compile-bench")
    classpath = os.path.join(arm, "classlib", "classlib_classes") + ":" + os.path.join(arm, "java", "api-stubs")
    work = os.path.join(build_dir, "bench", "compile-suite-%d" % SUITE_CLASSES)
    suite, _, _ = compile_suite.build(shutil.which("ecj") or "ecj", classpath, work, SUITE_CLASSES, 1)
    with open(os.path.join(arm, "tests", "bench", "compile_bench_image.S"), "rb") as f:
        result = {"class library image (image mode)": hashlib.sha1(f.read()).hexdigest()}
    for name, jar in (("generated suite", suite),
                      ("benchmark kernels", os.path.join(arm, "tests", "bench", "bench_kernels.jar"))):
        result[name + " in memory"] = output_crc(tool, jar, False)
        result[name + " stored"] = output_crc(tool, jar, True)
    return result


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("record", "check"):
        sys.exit(__doc__.strip().splitlines()[2] + "\n" + __doc__.strip().splitlines()[3])
    now = digests()
    if sys.argv[1] == "record":
        with open(sys.argv[2], "w") as f:
            json.dump(now, f, indent=1, sort_keys=True)
        for name, value in sorted(now.items()):
            print("%-40s %s" % (name, value))
        return 0
    with open(sys.argv[2]) as f:
        before = json.load(f)
    changed = 0
    for name in sorted(set(before) | set(now)):
        same = before.get(name) == now.get(name)
        changed += 0 if same else 1
        print("%-40s %s %s" % (name, "same" if same else "CHANGED", now.get(name)))
    print("output unchanged" if changed == 0 else "%d outputs changed" % changed)
    return 1 if changed else 0


if __name__ == "__main__":
    sys.exit(main())
