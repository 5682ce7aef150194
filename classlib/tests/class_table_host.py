#!/usr/bin/env python3
"""Runs java.lang.Class's class-table and type-test logic on the desktop JVM.

usage: class_table_host.py --javac JAVAC --java JAVA --work DIR CLASS_JAVA HOST_TEST_DIR

Class.java is copied into the package of its host test with its few links to the run-time core
(the intern lookup, the start-up block, class initialisation, the class of an object) pointed at
the test's Support class; the test builds class objects by reflection and checks the lookups,
the dynamic table, the type tests and the refusals of newInstance.
"""
import argparse
import os
import shutil
import subprocess
import sys

PACKAGE = "mivoclasstable"
# (original, replacement): each must occur, so the copy cannot silently drift from the source.
LINKS = [
    ("package java.lang;", "package %s;" % PACKAGE),
    ("import com.mivo.vm.VmRuntime;\n", ""),
    ("import com.mivo.vm.VmStartupParams;\n", ""),
    ("String.internLookup(", "Support.internLookup("),
    ("VmStartupParams.classParam()", "Support.classParam()"),
    ("VmRuntime.initializeClass(", "Support.initializeClass("),
    ("VmRuntime.callAddress(", "Support.callAddress("),
    ("obj.getClass()", "Support.classOf(obj)"),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--javac", default="javac")
    ap.add_argument("--java", default="java")
    ap.add_argument("--work", required=True)
    ap.add_argument("class_java")
    ap.add_argument("test_dir")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    src = os.path.join(a.work, "src")
    os.makedirs(src)
    with open(a.class_java, encoding="utf-8") as fh:
        text = fh.read()
    for old, new in LINKS:
        if old not in text:
            sys.exit("class_table_host: %r no longer in %s" % (old, a.class_java))
        text = text.replace(old, new)
    with open(os.path.join(src, "Class.java"), "w", encoding="utf-8") as fh:
        fh.write(text)
    sources = [os.path.join(src, "Class.java")]
    sources += [os.path.join(a.test_dir, f) for f in sorted(os.listdir(a.test_dir)) if f.endswith(".java")]
    out = os.path.join(a.work, "classes")
    r = subprocess.run([a.javac, "-nowarn", "-encoding", "UTF-8", "-d", out] + sources)
    if r.returncode != 0:
        sys.exit("javac failed")
    sys.exit(subprocess.run([a.java, "-cp", out, PACKAGE + ".ClassTableHostTest"], timeout=120).returncode)


if __name__ == "__main__":
    main()
