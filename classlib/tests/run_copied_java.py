#!/usr/bin/env python3
"""Runs library classes of java.lang on the desktop JVM, copied into the package of their host
test (the desktop JVM does not let a program define classes of java.lang).

usage: run_copied_java.py --javac JAVAC --java JAVA --work DIR --package PKG --main CLASS
                          LIBRARY_SOURCE... TEST_DIR

Each copy's links to the run-time core are pointed at the test's Support class (LINKS) or at
stand-ins of the same name in the test's package; every
replaced text must occur, so a copy cannot silently drift from its source. The test directory's
sources are compiled with the copies and CLASS (in PKG) decides by its exit status.
"""
import argparse
import os
import shutil
import subprocess
import sys

# source file name: (original, replacement) pairs besides the package line.
LINKS = {
    "Class.java": [
        ("import com.mivo.compiler.SuiteClassLoader;\n", ""),
        ("import com.mivo.vm.HeapAllocator;\n", ""),
        ("import com.mivo.vm.VmRuntime;\n", ""),
        ("import com.mivo.vm.VmStartupParams;\n", ""),
        ("String.internLookup(", "Support.internLookup("),
        ("VmStartupParams.classParam()", "Support.classParam()"),
        ("VmRuntime.initializeClass(", "Support.initializeClass("),
        ("HeapAllocator.setPinnedMode()", "Support.setPinnedMode()"),
        ("VmRuntime.callAddress(", "Support.callAddress("),
        ("VmRuntime.stackTraceEntry(", "Support.stackTraceEntry("),
        ("VmRuntime.isImageCode(", "Support.isImageCode("),
        ("obj.getClass()", "Support.classOf(obj)"),
    ],
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--javac", default="javac")
    ap.add_argument("--java", default="java")
    ap.add_argument("--work", required=True)
    ap.add_argument("--package", required=True)
    ap.add_argument("--main", required=True)
    ap.add_argument("library", nargs="+")
    a = ap.parse_args()
    *library, test_dir = a.library
    shutil.rmtree(a.work, ignore_errors=True)
    src = os.path.join(a.work, "src")
    os.makedirs(src)
    sources = []
    for path in library:
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        for old, new in [("package java.lang;", "package %s;" % a.package)] + LINKS.get(name, []):
            if old not in text:
                sys.exit("run_copied_java: %r no longer in %s" % (old, path))
            text = text.replace(old, new)
        copy = os.path.join(src, name)
        with open(copy, "w", encoding="utf-8") as fh:
            fh.write(text)
        sources.append(copy)
    sources += [os.path.join(test_dir, f) for f in sorted(os.listdir(test_dir)) if f.endswith(".java")]
    out = os.path.join(a.work, "classes")
    r = subprocess.run([a.javac, "-nowarn", "-encoding", "UTF-8", "-d", out] + sources)
    if r.returncode != 0:
        sys.exit("javac failed")
    sys.exit(subprocess.run([a.java, "-cp", out, a.package + "." + a.main], timeout=300).returncode)


if __name__ == "__main__":
    main()
