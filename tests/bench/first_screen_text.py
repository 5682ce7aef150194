#!/usr/bin/env python3
"""The first screen of 200 CJK characters, and one of Arabic mixed with Latin, against one of 200
Latin ones: builds first_screen_text for the target and runs each case in --runs fresh processes
under qemu-arm (one screen a process, so the glyph file is mapped anew each time), printing the
median microseconds of the first screen and of a repaint, and the ratios to Latin. A measure, never a
test: PERFORMANCE.md keeps the figures.

usage: tests/bench/first_screen_text.py [--runs N]"""
import argparse
import os
import platform
import re
import statistics
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=15)
    a = ap.parse_args()
    build = os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build"))
    subprocess.run([os.path.join(ROOT, "scripts", "build"), "arm", "--target", "first_screen_text"], check=True,
                   stdout=subprocess.DEVNULL)
    exe = os.path.join(build, "arm", "tests", "bench", "first_screen_text")
    run = [exe] if platform.machine().startswith("arm") else ["qemu-arm", exe]
    medians = {}
    for case in ("latin", "cjk", "arabic"):
        first, again = [], []
        for _ in range(a.runs):
            out = subprocess.run(run + [case], check=True, stdout=subprocess.PIPE, text=True).stdout
            m = re.search(r"first (\d+) us, repaint (\d+) us, flushes (\d+)", out)
            first.append(int(m.group(1)))
            again.append(int(m.group(2)))
        medians[case] = (statistics.median(first), statistics.median(again), int(m.group(3)))
        print("%-6s first screen %6.0f us   repaint %6.0f us   cache flushes %d" % ((case,) + medians[case]))
    for case in ("cjk", "arabic"):
        print("ratio %s / Latin: first screen %.2f, repaint %.2f" % (
            case, medians[case][0] / medians["latin"][0], medians[case][1] / medians["latin"][1]))


if __name__ == "__main__":
    main()
