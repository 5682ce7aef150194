#!/usr/bin/env python3
"""Writes the device's expectation of a test program: its NAME.expected with the [ours] lines
taken as they are written (this library's own answers), then the exit status line the VM
output check compares.

usage: device_expectation.py NAME.expected OUT
"""
import sys

import run_expectations


def main():
    source, out = sys.argv[1:3]
    lines = run_expectations.expected_lines(source, True)
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines) + "exit status: 0\n")


if __name__ == "__main__":
    main()
