#!/usr/bin/env python3
"""Places the compile path's hot functions on 4 KB pages: writes compiler/compile_path_layout.ld
from a profile of one compilation of the generated suite (scripts/bench --compile's) in memory
and one into a stored image.

Usage: tests/bench/hot_layout.py [--out FILE] [--min-moves N] [--page-fill BYTES]

Re-run it after changing the loader or the compiler (or zlib's use), then rebuild the target
tree and compare `scripts/bench --compile --count` before and after.

Why: under qemu-arm a direct branch or call to another 4 KB page than the calling block's start
cannot be chained to the next translated block, and costs a block look-up (some 10 ns, twenty
instructions' worth); within a page it costs nothing. So the hot functions are placed so that the
callers and callees that call each other most share a page, and no hot function of at most a page
straddles a page boundary (a loop crossing one pays at every iteration).

How: the target tree compiles the loader and the compiler with -ffunction-sections, so each
function is an input section of its own; zlib, libc and libstdc++ come as archive members. The
script relinks mivo-compile-bench with a link map, runs one and two compilations of the suite
under qemu-arm with the edge_profile.c plugin (the difference is one compilation), in memory
and into a stored image (the moves of the two roads added up), attributes
every direct move between blocks to the input sections holding them, and then:
- clusters sections greedily, heaviest caller/callee pair first, while a cluster fits a page
  (--page-fill bytes, less than 4096 to leave room for growth);
- gives each section larger than that a page-aligned start plus the padding that puts its
  hottest page-sized stretch (the most moves within it) on one page;
- packs the clusters into pages, each opened by ALIGN(4096), in a page-aligned output section
  placed before .text.
Sections are named by pattern: a function section by its name (`*(.text._ZN...)`), an archive
member's code by archive and member (`*libz.a:inflate.o(.text)`). A name that no longer exists
matches nothing and its function just lands in .text as before; the layout changes no code.
"""
import argparse
import bisect
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.path.join(ROOT, "tests", "bench")
sys.path.insert(0, BENCH)
import compile_suite  # noqa: E402

PAGE = 4096
OUTPUT_SECTION = ".text.mivo_hot"
DEFAULT_OUT = os.path.join(ROOT, "compiler", "compile_path_layout.ld")
# Output sections whose input sections the layout may move: the default .text and this layout's.
MOVABLE_OUTPUTS = (".text", OUTPUT_SECTION)
SUITE_CLASSES = 100


def build(build_dir):
    """Builds the bench and the suite; returns (build/arm, the suite's JAR)."""
    script = os.path.join(ROOT, "scripts", "build")
    subprocess.run([script, "host", "--target", "mivo-image-builder"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([script, "arm", "--target", "mivo-compile-bench", "classlib"], check=True,
                   stdout=subprocess.DEVNULL)
    arm = os.path.join(build_dir, "arm")
    classpath = os.path.join(arm, "classlib", "classlib_classes") + ":" + os.path.join(arm, "java", "api-stubs")
    work = os.path.join(build_dir, "bench", "compile-suite-%d" % SUITE_CLASSES)
    jar, _, _ = compile_suite.build(shutil.which("ecj") or "ecj", classpath, work, SUITE_CLASSES, 1)
    return arm, jar


def relink_with_map(arm, work):
    """Links mivo-compile-bench once more, as the build does, into `work` with a link map (the
    same inputs and options give the same addresses). Returns (binary, map file)."""
    commands = subprocess.run(["ninja", "-C", arm, "-t", "commands", "tests/bench/mivo-compile-bench"],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    link = commands[-1]
    target = " -o tests/bench/mivo-compile-bench "
    if target not in link:
        sys.exit("hot_layout: cannot find the bench's link command in ninja's commands")
    binary = os.path.join(work, "mivo-compile-bench")
    link_map = binary + ".map"
    link = link.replace(target, " -o %s -Wl,-Map,%s " % (binary, link_map))
    subprocess.run(link, shell=True, cwd=arm, check=True)
    return binary, link_map


def profile(binary, jar, work):
    """The direct moves between blocks of one compilation in memory and one into a stored image
    together: {(from, to): count}. Both roads share the class reading, the verifier and the
    translator; the stored one adds its writer and deflate, which a profile of memory alone would
    leave wherever the link puts them."""
    plugin = os.path.join(work, "edge_profile.so")
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", plugin, os.path.join(BENCH, "edge_profile.c")],
                   check=True)
    total = collections.Counter()
    for road in ([], ["--stored"]):
        runs = []
        for reps in (1, 2):
            out = os.path.join(work, "edges-%d.txt" % reps)
            subprocess.run(["qemu-arm", "-plugin", plugin + ",out=" + out, binary, "--reps", str(reps)] + road
                           + [jar], check=True, stdout=subprocess.DEVNULL)
            moves = {}
            with open(out) as f:
                for line in f:
                    source, indirect, dest, count = line.split()
                    if indirect == "0":
                        moves[(int(source, 16), int(dest, 16))] = int(count)
            runs.append(moves)
        one, two = runs
        total.update({edge: n - one.get(edge, 0) for edge, n in two.items() if n > one.get(edge, 0)})
    return dict(total)


class Section:
    """An input section of the link: where the map put it and how to name it in a script."""

    def __init__(self, name, address, size, origin):
        self.name, self.address, self.size, self.origin = name, address, size, origin
        self.moves = 0      # direct moves from or to other sections
        self.internal = []  # direct moves within it: (from offset, to offset, count)
        self.sites = collections.defaultdict(list)  # other section: [(own offset, count)]

    def pattern(self):
        """The linker-script pattern that selects it, or None when it cannot be named safely."""
        if self.name.startswith(".text.") and not self.name.startswith((".text.unlikely", ".text.startup")):
            return "*(%s)" % self.name
        member = re.match(r".*/([^/()]+\.a)\(([^()]+)\)$", self.origin)
        if self.name == ".text" and member:
            return "*%s:%s(.text)" % member.groups()
        return None


def read_map(path):
    """The input sections of the movable output sections, by address."""
    sections = []
    output = None
    pending = None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            head = re.match(r"^(\.\S+)", line)
            if head:
                output = head.group(1)
                continue
            if output not in MOVABLE_OUTPUTS:
                continue
            whole = re.match(r"^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if whole:
                pending = None
                sections.append(Section(whole.group(1), int(whole.group(2), 16), int(whole.group(3), 16),
                                        whole.group(4)))
                continue
            name = re.match(r"^ (\.text\S*)$", line)
            if name:
                pending = name.group(1)
                continue
            rest = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if pending and rest:
                sections.append(Section(pending, int(rest.group(1), 16), int(rest.group(2), 16), rest.group(3)))
            pending = None
    return sorted((s for s in sections if s.size > 0), key=lambda s: s.address)


def attribute(sections, moves):
    """Counts each move against the sections it leaves and enters; returns {(a, b): count}
    for moves between two sections (a the one left)."""
    starts = [s.address for s in sections]

    def holder(address):
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < sections[i].address + sections[i].size:
            return sections[i]
        return None

    between = collections.Counter()
    for (source, dest), count in moves.items():
        a, b = holder(source), holder(dest)
        if a is None or b is None:
            continue
        if a is b:
            a.internal.append((source - a.address, dest - a.address, count))
        else:
            a.moves += count
            b.moves += count
            a.sites[b].append((source - a.address, count))
            b.sites[a].append((dest - b.address, count))
            between[(a, b)] += count
    return between


def aligned(size):
    return (size + 7) & ~7


def best_padding(section):
    """The padding before a section larger than a page that keeps the most of its internal
    moves within one page (qemu compares the pages of the blocks' starts)."""
    best, best_kept = 0, -1
    for pad in range(0, PAGE, 16):
        kept = sum(n for source, dest, n in section.internal if (source + pad) // PAGE == (dest + pad) // PAGE)
        if kept > best_kept:
            best, best_kept = pad, kept
    return best


def plan(sections, between, min_moves, page_fill):
    """Pages of the layout: a list of (padding, [sections before], section larger than a page
    or None, [sections after it]); a page with a large section spans several."""
    def heat(s):
        return s.moves + sum(n for _, _, n in s.internal)

    hot = {s for s in sections if heat(s) >= min_moves and s.pattern()}
    cluster = {s: [s] for s in hot}
    size = {s: aligned(s.size) for s in hot}
    for (a, b), count in sorted(between.items(), key=lambda item: -item[1]):
        if a not in hot or b not in hot:
            continue
        ca, cb = cluster[a], cluster[b]
        if ca is cb:
            continue
        total = sum(size[s] for s in ca) + sum(size[s] for s in cb)
        if total > page_fill:
            continue
        ca.extend(cb)
        for s in cb:
            cluster[s] = ca
    clusters = []
    seen = set()
    for s in sorted(hot, key=lambda s: (-heat(s), s.address)):
        if id(cluster[s]) not in seen:
            seen.add(id(cluster[s]))
            clusters.append(cluster[s])
    # A section larger than a page starts at the padding that suits its loops; the padding
    # before it and the rest of its last page take the clusters it moves to and from most on
    # its first and its last page.
    big = [c for c in clusters if sum(size[s] for s in c) > page_fill]
    small = [c for c in clusters if sum(size[s] for s in c) <= page_fill]
    pages = []
    for (s,) in big:
        padding = best_padding(s)
        end = (padding + size[s]) % PAGE
        rooms = [[padding - (PAGE - page_fill) // 2, 0, []],
                 [(PAGE - end) - (PAGE - page_fill) // 2 if end else 0, (padding + size[s]) // PAGE, []]]
        for room in rooms:
            def weight(c):
                return sum(n for t in c for offset, n in s.sites.get(t, ())
                           if (padding + offset) // PAGE == room[1])
            for c in sorted(small, key=lambda c: -weight(c) / sum(size[t] for t in c)):
                bytes_ = sum(size[t] for t in c)
                if weight(c) > 0 and bytes_ <= room[0]:
                    room[2].extend(c)
                    room[0] -= bytes_
                    small.remove(c)
        pages.append((padding, rooms[0][2], s, rooms[1][2]))
    free = []
    for c in sorted(small, key=lambda c: -sum(size[s] for s in c)):
        bytes_ = sum(size[s] for s in c)
        for i, room in enumerate(free):
            if room >= bytes_:
                pages[len(big) + i][1].extend(c)
                free[i] -= bytes_
                break
        else:
            pages.append((0, list(c), None, []))
            free.append(page_fill - bytes_)
    return pages


def write_script(pages, out):
    lines = [
        "/* Generated by tests/bench/hot_layout.py from a profile of one compilation of the generated",
        " * suite in memory and one into a stored image; re-run it after changing the loader or the",
        " * compiler, do not edit by hand.",
        " * The compile path's hot functions on 4 KB pages, callers beside their callees and no hot",
        " * function of at most a page across a page boundary: under qemu-arm a branch to another",
        " * page costs a block look-up, one within a page nothing. A pattern that matches nothing",
        " * leaves its function in .text. Augments the default script (INSERT). */",
        "SECTIONS",
        "{",
        "  %s ALIGN(%d) :" % (OUTPUT_SECTION, PAGE),
        "  {",
    ]
    for i, (padding, before, large, after) in enumerate(pages):
        if i:
            lines.append("    . = ALIGN(%d);" % PAGE)
        for s in before:
            lines.append("    " + s.pattern())
        if large is not None:
            if padding:
                # From the page's start; never backwards, should the sections before grow.
                lines.append("    . = MAX(., (. & ~0x%x) + 0x%x);" % (PAGE - 1, padding))
            lines.append("    " + large.pattern())
        for s in after:
            lines.append("    " + s.pattern())
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=DEFAULT_OUT, help="the linker script to write")
    ap.add_argument("--min-moves", type=int, default=500,
                    help="place only sections with at least this many direct moves a compilation")
    ap.add_argument("--page-fill", type=int, default=3840,
                    help="bytes of a page to fill (the rest leaves room for code growth)")
    args = ap.parse_args()
    build_dir = os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build"))
    arm, jar = build(build_dir)
    with tempfile.TemporaryDirectory(prefix="hot_layout") as work:
        binary, link_map = relink_with_map(arm, work)
        moves = profile(binary, jar, work)
        sections = read_map(link_map)
    between = attribute(sections, moves)
    pages = plan(sections, between, args.min_moves, args.page_fill)
    write_script(pages, args.out)
    groups = [set(before + after + ([large] if large else [])) for _, before, large, after in pages]
    placed = set().union(*groups)
    kept = sum(n for (a, b), n in between.items() if any(a in g and b in g for g in groups))
    print("%d sections on %d pages (%d KB); %d of %d moves between sections now within a page; wrote %s"
          % (len(placed), len(pages), sum(aligned(s.size) for s in placed) // 1024, kept,
             sum(between.values()), os.path.relpath(args.out, ROOT)))


if __name__ == "__main__":
    main()
