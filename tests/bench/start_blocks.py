#!/usr/bin/env python3
"""Where the blocks a start translates come from: by library and by function.

Under qemu-arm the first run of a block of guest code costs some 12 to 16 us (its translation),
far more than running it; a start runs much code once, so its time follows the number of blocks
translated more than its instructions. This runs a program under the guest_count.c plugin, which
lists every block translated, and attributes each block to the function of the static executable
holding it (nm) and that function to where it was linked from: one of our libraries (the archive
of the build tree defining the symbol), the C library, libstdc++, libgcc, zlib; compiled Java
of the executable's run-time image (.mivo_image); code compiled on the device (outside the
executable); the kernel's helper page. Template code instantiated in our objects (std::,
__gnu_cxx::) is shown apart from our own.

Runs:
- hello: `mivo -jar hello.jar Hello` to its end (tests/bench/startup/hello);
- paint: `mivo -midlet firstpaint.jar FirstPaint` to its end;
- image: hello built into its own image (nothing compiled at start);
- compile: the first in-memory compilation of the benchmark kernels' JAR in a VM life
  (tests/bench/vm/CompileTime), the blocks of a run compiling once less those of a run
  compiling never.

usage: tests/bench/start_blocks.py [--build DIR] [--top N] [--blocks FILE] RUN...
(needs the arm tree's mivo and class folders: scripts/build arm --target mivo ams)
A measure, not a test.
"""
import argparse
import bisect
import collections
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import startup  # noqa: E402

TOOLS = "arm-linux-gnueabi-"
# Archives outside the build tree, by the name shown for them.
SYSTEM_LIBRARIES = (("libc", ["libc.a", "libm.a", "libpthread.a"]), ("libstdc++", ["libstdc++.a", "libsupc++.a"]),
                    ("libgcc", ["libgcc.a", "libgcc_eh.a"]))
SYSROOT_LIBRARIES = (("zlib", "libz.a"), ("libjpeg", "libjpeg.a"), ("sonivox", "libsonivox-static.a"))


def defined_symbols(archive):
    """{mangled name: archive} of the functions an archive defines (the first definer wins)."""
    out = subprocess.run([TOOLS + "nm", "--defined-only", archive], capture_output=True, text=True).stdout
    names = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TtWw":
            names.setdefault(parts[2], archive)
    return names


def origins(build):
    """{mangled name: where it comes from}: our archives first, then the system's."""
    names = {}
    for archive in sorted(glob.glob(os.path.join(build, "**", "*.a"), recursive=True)):
        label = os.path.basename(archive)[:-2].replace("libmivo_", "")
        for name in defined_symbols(archive):
            names.setdefault(name, label)
    for label, files in SYSTEM_LIBRARIES:
        for file in files:
            path = subprocess.run([TOOLS + "g++", "-print-file-name=" + file], capture_output=True,
                                  text=True).stdout.strip()
            if os.path.isabs(path) and os.path.exists(path):
                for name in defined_symbols(path):
                    names.setdefault(name, label)
    lib = os.path.join(os.path.dirname(build), "sysroot", "usr", "lib", "arm-linux-gnueabi")
    for label, file in SYSROOT_LIBRARIES:
        if os.path.exists(os.path.join(lib, file)):
            for name in defined_symbols(os.path.join(lib, file)):
                names.setdefault(name, label)
    return names


class Symbols:
    """The executable's functions by address, and its run-time image's range."""

    def __init__(self, executable):
        out = subprocess.run([TOOLS + "nm", "-n", "-S", "--defined-only", executable], capture_output=True,
                             text=True, check=True).stdout
        self.starts, self.entries = [], []
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 4 and parts[2] in "TtWw" and not parts[3].startswith("$"):
                self.starts.append(int(parts[0], 16))
                self.entries.append((int(parts[0], 16) + int(parts[1], 16), parts[3]))
        self.image = None
        headers = subprocess.run([TOOLS + "objdump", "-h", executable], capture_output=True, text=True).stdout
        for line in headers.splitlines():
            parts = line.split()
            if len(parts) > 4 and parts[1] == ".mivo_image":
                start = int(parts[3], 16)
                self.image = (start, start + int(parts[2], 16))
        self.end = max(end for end, _ in self.entries)

    def function(self, address):
        i = bisect.bisect_right(self.starts, address) - 1
        if i >= 0 and address < self.entries[i][0]:
            return self.entries[i][1]
        return None


def demangled(names):
    out = subprocess.run([TOOLS + "c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def translated_blocks(command, device, plugin):
    """[(address, instructions)] of every block a run of command translated."""
    with tempfile.NamedTemporaryFile(suffix=".txt") as listing:
        result = subprocess.run([command[0], "-plugin", plugin + ",blocks=" + listing.name] + command[1:],
                                env=startup.environment(device), capture_output=True, text=True, errors="replace",
                                timeout=startup.RUN_TIMEOUT_S)
        if result.returncode != 0:
            sys.exit("start_blocks: %s failed (status %d)\n%s" % (" ".join(command), result.returncode, result.stderr))
        with open(listing.name) as f:
            return [(int(a, 16), int(n)) for a, n, _ in (line.split() for line in f)]


def attribute(blocks, symbols, names):
    """Counter {(origin, function): [blocks, instructions]}."""
    tally = collections.defaultdict(lambda: [0, 0])
    for address, instructions in blocks:
        if address >= 0xffff0000:
            key = ("kernel helpers", "")
        elif symbols.image and symbols.image[0] <= address < symbols.image[1]:
            key = ("compiled Java of the image", "")
        else:
            function = symbols.function(address)
            if function is None:
                key = ("compiled on the device" if address > symbols.end else "unnamed", "")
            else:
                key = (names.get(function, "entry"), function)
        tally[key][0] += 1
        tally[key][1] += instructions
    return tally


def report(title, tally, top):
    total = sum(b for b, _ in tally.values())
    print("%s: %d blocks translated, %d guest instructions in them" % (title, total,
                                                                       sum(n for _, n in tally.values())))
    pretty = demangled([f for _, f in tally if f])
    by_origin = collections.defaultdict(lambda: [0, 0])
    for (origin, function), (b, n) in tally.items():
        name = pretty.get(function, "")
        if origin not in ("libc", "libstdc++", "libgcc", "zlib") and re.match(r"(std|__gnu_cxx)::", name):
            origin = "std templates in " + origin
        by_origin[origin][0] += b
        by_origin[origin][1] += n
    print("  %-44s %7s %6s %8s" % ("from", "blocks", "share", "instr"))
    for origin, (b, n) in sorted(by_origin.items(), key=lambda item: -item[1][0]):
        print("  %-44s %7d %5.1f%% %8d" % (origin, b, 100.0 * b / max(total, 1), n))
    print("  %-7s %8s  %-16s %s" % ("blocks", "instr", "from", "function"))
    for (origin, function), (b, n) in sorted(tally.items(), key=lambda item: -item[1][0])[:top]:
        print("  %7d %8d  %-16s %s" % (b, n, origin[:16], pretty.get(function, function)[:120]))
    sys.stdout.flush()


def difference(later, earlier):
    out = collections.defaultdict(lambda: [0, 0])
    for key in set(later) | set(earlier):
        b = later.get(key, [0, 0])[0] - earlier.get(key, [0, 0])[0]
        n = later.get(key, [0, 0])[1] - earlier.get(key, [0, 0])[1]
        if b:
            out[key] = [b, n]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build")), "arm"))
    ap.add_argument("--top", type=int, default=40, help="functions to list (default 40)")
    ap.add_argument("runs", nargs="+", choices=("hello", "paint", "image", "compile"))
    a = ap.parse_args()
    qemu = shutil.which("qemu-arm")
    mivo = os.path.join(a.build, "mivo")
    work, plugin = startup.work_and_plugin(a.build)
    names = origins(a.build)
    for run in a.runs:
        with tempfile.TemporaryDirectory() as device:
            if run in ("hello", "paint"):
                jar = os.path.join(work, run + ".jar")
                folder, main_class = ("hello", "Hello") if run == "hello" else ("firstpaint", "FirstPaint")
                startup.make_jar(a.build, os.path.join(HERE, "startup", folder), jar)
                flag = "-jar" if run == "hello" else "-midlet"
                tally = attribute(translated_blocks([qemu, mivo, flag, jar, main_class], device, plugin),
                                  Symbols(mivo), names)
                report("%s (mivo %s)" % (run, flag), tally, a.top)
            elif run == "image":
                vm = startup.own_image_vm(a.build, os.path.join(HERE, "startup", "hello"), "Hello")
                report("hello in its own image", attribute(translated_blocks([qemu, vm], device, plugin),
                                                           Symbols(vm), names), a.top)
            else:
                subprocess.run([os.path.join(ROOT, "scripts", "build"), "arm", "--target", "bench_kernels_jar"],
                               check=True, stdout=subprocess.DEVNULL)
                kernels = os.path.join(a.build, "tests", "bench", "bench_kernels.jar")
                vm = startup.own_image_vm(a.build, os.path.join(HERE, "vm"), "CompileTime", [kernels, "0"])
                symbols = Symbols(vm)
                none = attribute(translated_blocks([qemu, vm, kernels, "0"], device, plugin), symbols, names)
                one = attribute(translated_blocks([qemu, vm, kernels, "1"], device, plugin), symbols, names)
                report("the first compilation of a process (CompileTime 1 less 0)", difference(one, none), a.top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
