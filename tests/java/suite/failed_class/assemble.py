#!/usr/bin/env python3
"""Assembles one class from its text form (the verifier fixtures' assembler, jasm.py).

usage: assemble.py SOURCE.jasm OUT.class
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "loader", "verifier", "tests"))
import jasm  # noqa: E402

if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        _, data = jasm.assemble(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(data)
