#!/usr/bin/env python3
"""Math.sin, cos and tan on the VM against a high-precision reference (mpmath).

usage: math_ulp.py --emulator EMU --count N [--max-ulps sin:1,cos:1,tan:1] -- VM_EXECUTABLE

Runs the MathUlp program and checks every result it prints to be within the given units in the
last place of the exact value (one for each function unless told otherwise); a finite argument
never gives NaN. Prints the largest error of each function.
"""
import argparse
import importlib.util
import os
import struct
import sys

import mpmath


def load_output_check():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "vm-output-check.py")
    spec = importlib.util.spec_from_file_location("vm_output_check", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def double(hex_bits):
    return struct.unpack(">d", bytes.fromhex(hex_bits))[0]


def ulp(value):
    """The unit in the last place of the double nearest the exact value."""
    if value == 0:
        return mpmath.mpf(2) ** -1074
    exponent = int(mpmath.floor(mpmath.log(abs(value), 2)))
    return mpmath.mpf(2) ** max(exponent - 52, -1074)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emulator", default="")
    ap.add_argument("--count", default="100")
    ap.add_argument("--max-ulps", default="sin:1,cos:1,tan:1")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    check = load_output_check()
    max_ulps = {name: float(bound) for name, bound in (item.split(":") for item in a.max_ulps.split(","))}
    command = ([a.emulator] if a.emulator else []) + a.command + [a.count]
    console, log, status = check.run_vm(command, 600)
    problems = [] if status == 0 else ["VM exit status %d" % status]
    # Enough bits for the reduction of the largest doubles by pi/2.
    mpmath.mp.prec = 1200
    worst = {"sin": (0, None), "cos": (0, None), "tan": (0, None)}
    lines = 0
    for line in console:
        fields = line.split()
        if len(fields) != 4:
            continue
        lines += 1
        x = double(fields[0])
        exact_x = mpmath.mpf(x)
        for name, value in zip(("sin", "cos", "tan"), fields[1:]):
            got = double(value)
            exact = getattr(mpmath, name)(exact_x)
            if got != got:
                problems.append("%s(%r) gives NaN" % (name, x))
                continue
            error = float(abs(mpmath.mpf(got) - exact) / ulp(exact))
            if error > worst[name][0]:
                worst[name] = (error, x)
            if error > max_ulps[name]:
                problems.append("%s(%r) = %r, %.3f ulp from %s" % (name, x, got, error, mpmath.nstr(exact, 20)))
    if lines == 0:
        problems.append("no results")
    for name in ("sin", "cos", "tan"):
        print("%s: largest error %.3f ulp (at %r) over %d arguments" % (name, worst[name][0], worst[name][1], lines))
    for p in problems[:40]:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
