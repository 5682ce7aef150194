#!/usr/bin/env python3
"""Compile a tree of Java sources with ecj for the device: source 1.3, target cldc1.1.

usage: ecj-build.py --ecj ECJ --out DIR --bootclasspath PATH [--classpath PATH] SRC_DIR...

Clears DIR first so that classes of deleted sources do not linger; prints ecj's messages and
fails with its status.
"""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ecj", default="ecj")
    ap.add_argument("--out", required=True)
    ap.add_argument("--bootclasspath", required=True)
    ap.add_argument("--classpath")
    ap.add_argument("src", nargs="+")
    a = ap.parse_args()
    sources = []
    for d in a.src:
        for root, _, files in os.walk(d):
            sources += [os.path.join(root, f) for f in files if f.endswith(".java")]
    if not sources:
        sys.exit("ecj-build: no Java sources under " + " ".join(a.src))
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    cmd = [a.ecj, "-source", "1.3", "-target", "cldc1.1", "-nowarn", "-encoding", "UTF-8",
           "-bootclasspath", a.bootclasspath, "-d", a.out]
    if a.classpath:
        cmd += ["-classpath", a.classpath]
    argfile = a.out + ".args"
    with open(argfile, "w") as f:
        f.write("\n".join(sorted(sources)) + "\n")
    # Each compilation is a short JVM run: the client compiler alone and the serial collector
    # take about half the CPU time of the defaults (server compiler threads, a parallel
    # collector), with the same class files. JAVA_ARGS is what the ecj launcher passes to java.
    env = dict(os.environ)
    env.setdefault("JAVA_ARGS", "-XX:TieredStopAtLevel=1 -XX:+UseSerialGC")
    r = subprocess.run(cmd + ["@" + argfile], env=env)
    sys.exit(r.returncode)


if __name__ == "__main__":
    main()
