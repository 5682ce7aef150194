#!/usr/bin/env python3
"""A MIDlet whose startApp fills the heap, keeps it full and lets the OutOfMemoryError escape, run
headless with a time limit (MIVO_SECONDS): the manager reports the failure (its reason on
standard error, or without memory for it the MIDlet's end and reason on the console), and the
run ends at once with the failed status instead of hanging.

usage: full_heap_test.py --mivo MIVO [--emulator QEMU] --failing JAR"""
import argparse
import sys

from ams_device import FAILURES, DeviceRoot, check

# The reason on standard error, or without memory to make it, the console's line.
REPORTS = ("mivo: failing.FullHeap has stopped: java.lang.OutOfMemoryError",
           "[JAVA]failing.FullHeap destroyed: java.lang.OutOfMemoryError")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--failing", required=True)
    args = parser.parse_args()
    dev = DeviceRoot(args, "mivo-full-heap-")
    out, status, log = dev.run("-midlet", args.failing, "failing.FullHeap", env={"MIVO_SECONDS": "15"}, script=None)
    check("the heap filled in startApp: the failure reported, the run ended as failed",
          (out[:1], len([l for l in log if l in REPORTS]), status), (["Filling the heap"], 1, 4), log)
    dev.close()
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
