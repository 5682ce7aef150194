#!/usr/bin/env python3
"""Files of the in-VM compilation tests.

usage: suite_files.py jar CLASSES_DIR OUT.jar    a JAR of the class files under CLASSES_DIR
       suite_files.py truncate IN OUT            the first half of IN as OUT
"""
import os
import sys
import zipfile


def make_jar(classes, out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as jar:
        for folder, _, files in sorted(os.walk(classes)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                jar.write(path, os.path.relpath(path, classes).replace(os.sep, "/"))


def truncate(source, out):
    with open(source, "rb") as f:
        data = f.read()
    with open(out, "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    if sys.argv[1] == "jar":
        make_jar(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "truncate":
        truncate(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
