"""The benchmark kernels: Java main class, C program and a small size for correctness checks.

Shared by scripts/bench and check_kernels.py so that both know the same list.
"""

# (name, Java class, C program, small size)
KERNELS = [
    ("sieve", "Sieve", "sieve", 20),
    ("intloops", "IntLoops", "intloops", 300),
    ("bitops", "BitOps", "bitops", 100000),
    ("stringbuild", "StringBuild", "stringbuild", 3000),
    ("mandelbrot", "Mandelbrot", "mandelbrot", 40),
    ("calls", "Calls", "calls", 5000),
    ("alloc", "Alloc", "alloc", 70000),
    ("divide", "Divide", "divide", 20000),
    ("longdivide", "LongDivide", "longdivide", 2000),
    ("logic", "Logic", "logic", 20000),
    ("dispatch", "Dispatch", "dispatch", 20000),
    ("bittests", "BitTests", "bittests", 20000),
    ("text", "Text", "text", 3),
    ("entities", "Entities", "entities", 200),
]

INTEGER_KERNELS = {"sieve", "intloops", "bitops", "calls", "divide", "longdivide", "logic", "dispatch", "bittests", "entities"}


def parse_runs(output):
    """The (time in ms, check) pairs of a kernel's "time_ms=T check=C" lines."""
    runs = []
    for line in output.splitlines():
        fields = dict(part.split("=", 1) for part in line.split() if "=" in part)
        if "time_ms" in fields and "check" in fields:
            runs.append((float(fields["time_ms"]), fields["check"]))
    return runs
