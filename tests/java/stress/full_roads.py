#!/usr/bin/env python3
"""Runs programs of the stress corpus at their limits (generate.py --full) on the three roads of
compiled code and compares each road's output with the reference JVM's: the image road
(scripts/run-java), the device road (`mivo -jar`) and the stored road (`mivo -compile`, then
`mivo -load` in a fresh process). The normal test run has the reduced corpus (java_stress_*);
this is the long form, run with MIVO_STRESS=1 (java_stress_full) or by hand:

    full_roads.py --build BUILD_DIR --java JAVA [--work DIR] PROGRAM...

Exits 1 when a road's output or status differs from the JVM's, saying which.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SCRIPTS = os.path.join(ROOT, "scripts")
# A program of the full corpus compiles for minutes on a loaded machine under qemu-arm.
TIMEOUT = 1800


def mains():
    listing = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--list"], check=True,
                             capture_output=True, text=True).stdout
    return dict(line.split() for line in listing.splitlines() if line.strip())


def check(label, command, expected):
    """Runs command through scripts/vm-output-check.py against the expectation file."""
    result = subprocess.run([sys.executable, os.path.join(SCRIPTS, "vm-output-check.py"), "--expected", expected,
                             "--emulator", shutil.which("qemu-arm") or "qemu-arm", "--timeout", str(TIMEOUT), "--"]
                            + command, capture_output=True, text=True)
    print("%s: %s" % (label, "same as the JVM" if result.returncode == 0 else "DIFFERS"))
    if result.returncode != 0:
        print(result.stdout[-4000:] + result.stderr[-4000:])
    return result.returncode == 0


def image_road(build, label, source, main, expected):
    """The image road through scripts/run-java, whose console is the program's output."""
    result = subprocess.run([os.path.join(SCRIPTS, "run-java"), source, main], capture_output=True, text=True,
                            timeout=TIMEOUT * 2, env=dict(os.environ, MIVO_BUILD_DIR=build))
    with open(expected) as f:
        want = f.read()
    got = result.stdout + "exit status: %d\n" % result.returncode
    same = got == want
    print("%s: %s" % (label, "same as the JVM" if same else "DIFFERS"))
    if not same:
        print(got[-4000:] + result.stderr[-4000:])
    return same


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder (the arm tree under it)")
    parser.add_argument("--java", required=True, help="the reference JVM")
    parser.add_argument("--work", help="where the sources, JARs and answers go (default BUILD/stress-full)")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    known = mains()
    unknown = [p for p in args.programs if p not in known]
    if unknown:
        parser.error("no program %s in the corpus (generate.py --list)" % ", ".join(unknown))
    work = os.path.abspath(args.work or os.path.join(args.build, "stress-full"))
    arm = os.path.join(os.path.abspath(args.build), "arm")
    mivo = os.path.join(arm, "mivo")
    bootclasspath = os.path.join(arm, "classlib", "classlib_classes") + ":" + os.path.join(arm, "java", "api-stubs")
    sources = os.path.join(work, "src")
    subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--full", "--out", sources], check=True)
    good = True
    for program in args.programs:
        main_class = known[program]
        source = os.path.join(sources, program)
        jar = os.path.join(work, program + ".jar")
        expected = os.path.join(work, program + ".expected")
        subprocess.run([sys.executable, os.path.join(SCRIPTS, "make-jar.py"), "--out", jar, "--sources", source,
                        "--ecj", shutil.which("ecj") or "ecj", "--bootclasspath", bootclasspath], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([sys.executable, os.path.join(SCRIPTS, "java-expectation.py"), "--java", args.java,
                        "--classes", jar, "--out", expected, main_class], check=True)
        obj = "@DEVICE@/%s.obj" % program
        good &= image_road(os.path.abspath(args.build), program + " image", source, main_class, expected)
        good &= check(program + " device", [mivo, "-jar", jar, main_class], expected)
        good &= check(program + " stored", [mivo, "-compile", jar, obj, main_class, "--then",
                                            mivo, "-load", jar, obj, main_class], expected)
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
