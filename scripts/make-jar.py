#!/usr/bin/env python3
"""Makes a JAR for the device's developer modes (`mivo -jar`, scripts/run-java --jar).

usage: make-jar.py --out OUT.jar [--sources SRC_DIR --ecj ECJ --bootclasspath PATH]
                   [--classes DIR]... [--only CLASS]... [--resources DIR]... [--entry NAME=FILE]...

--sources compiles the .java files under SRC_DIR with ecj (scripts/ecj-build.py, into
OUT.jar.classes) and takes its other files as resources; --classes adds the class files under
DIR (with --only, just those classes and their nested classes: CLASS.class and CLASS$*.class,
CLASS a path without ".class"; a CLASS ending in "/" keeps every class under that folder); --resources adds every file under DIR that is not Java source; --entry adds FILE under
the entry NAME, in place of an entry of that name (a test's damaged class). Entries are sorted,
deflated and dated 1980-01-01, so the same inputs always give the same bytes.
"""
import argparse
import os
import subprocess
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def files_under(folder, keep):
    """{entry name: path} of the files under folder that keep accepts."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            entry = os.path.relpath(path, folder).replace(os.sep, "/")
            if keep(entry):
                found[entry] = path
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--sources")
    ap.add_argument("--ecj", default="ecj")
    ap.add_argument("--bootclasspath")
    ap.add_argument("--classes", action="append", default=[])
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("--resources", action="append", default=[])
    ap.add_argument("--entry", action="append", default=[], metavar="NAME=FILE")
    a = ap.parse_args()

    classes, resources = list(a.classes), list(a.resources)
    if a.sources:
        if not a.bootclasspath:
            sys.exit("make-jar: --sources needs --bootclasspath")
        compiled = a.out + ".classes"
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "ecj-build.py"),
                        "--ecj", a.ecj, "--out", compiled, "--bootclasspath", a.bootclasspath, a.sources],
                       check=True)
        classes.append(compiled)
        resources.append(a.sources)

    def wanted_class(entry):
        if not entry.endswith(".class"):
            return False
        stem = entry[:-len(".class")]
        return not a.only or any(stem == c or stem.startswith(c + "$") or (c.endswith("/") and stem.startswith(c))
                                 for c in a.only)

    entries = {}
    for folder in classes:
        entries.update(files_under(folder, wanted_class))
    for folder in resources:
        entries.update(files_under(folder, lambda e: not e.endswith(".java")))
    for given in a.entry:
        name, sep, path = given.partition("=")
        if not sep or not name:
            sys.exit("make-jar: --entry wants NAME=FILE, not " + given)
        entries[name] = path
    if not entries:
        sys.exit("make-jar: nothing to put in " + a.out)

    tmp = a.out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as jar:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(entries[name], "rb") as f:
                jar.writestr(info, f.read())
    os.replace(tmp, a.out)


if __name__ == "__main__":
    main()
