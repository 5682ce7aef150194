#!/usr/bin/env python3
"""A MIDlet whose startApp fills the heap, keeps it full and lets the OutOfMemoryError escape, run
headless with a time limit (MIVO_SECONDS): the manager reports the failure (its error dialogue,
or without memory for one the MIDlet's end and reason on the console), and the run ends on its
limit instead of hanging.

usage: full_heap_test.py --mivo MIVO [--emulator QEMU] --failing JAR"""
import argparse
import sys

from ams_device import FAILURES, DeviceRoot, check

REPORTS = ("Error: failing.FullHeap has stopped: java.lang.OutOfMemoryError",
           "failing.FullHeap destroyed: java.lang.OutOfMemoryError")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--failing", required=True)
    args = parser.parse_args()
    dev = DeviceRoot(args, "mivo-full-heap-")
    out, status, log = dev.run("-midlet", args.failing, "failing.FullHeap", env={"MIVO_SECONDS": "15"}, script=None)
    check("the heap filled in startApp: the failure reported, the run ended",
          (out[:1], len(out) == 2 and out[1] in REPORTS), (["Filling the heap"], True), log)
    dev.close()
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
