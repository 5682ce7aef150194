#!/usr/bin/env python3
"""Checks the public API of the classes the library provides.

usage: api_check.py API_CHECK CLASSES_DIR SIGNATURE.xml [--whole]

Runs api-check with --missing and fails on every missing or mismatched member of a class that
CLASSES_DIR holds. Classes the library does not provide yet (they come from the stubs) are
ignored, unless --whole says that CLASSES_DIR provides the signature's whole API: then a missing
class fails too.
"""
import os
import subprocess
import sys


def provided_classes(classes_dir):
    names = set()
    for root, _, files in os.walk(classes_dir):
        for f in files:
            if f.endswith(".class") and "$" not in f:
                rel = os.path.relpath(os.path.join(root, f), classes_dir)
                names.add(rel[:-len(".class")].replace(os.sep, "."))
    return names


def main():
    tool, classes_dir, signature = sys.argv[1:4]
    whole = "--whole" in sys.argv[4:]
    have = provided_classes(classes_dir)
    if not have:
        sys.exit("api_check: no classes under " + classes_dir)
    r = subprocess.run([sys.executable, tool, classes_dir, signature, "--missing"],
                       capture_output=True, text=True)
    bad = []
    for line in r.stdout.splitlines():
        if not line.strip().startswith("missing"):
            continue
        member = line.strip()[len("missing "):]
        if member.endswith(" (class)"):
            if whole:
                bad.append(member)
            continue  # not provided yet: its stub stands in
        owner = member.split(" ")[0]
        owner = owner[:owner.index("(")] if "(" in owner else owner
        owner = owner.rsplit(".", 1)[0]
        if owner in have:
            bad.append(member)
    for b in bad:
        print("missing " + b)
    print("%d provided classes checked, %d problems" % (len(have), len(bad)))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
