#!/usr/bin/env python3
"""The launch scripts as a user runs them.

--case build-through-link: scripts/build run through a symbolic link to this checkout keeps a
  build tree configured from the checkout's physical path (it must not take it for another
  checkout's and remove it).
--case run-midlet-sources: scripts/run-midlet compiles a folder of sources that uses every API
  the VM provides (files, PIM, messaging, media controls, record stores) and runs it. The script
  runs from a copy of the launchers whose scripts/build does nothing (the build tree is built
  already, and a build started by a test would race the others).

usage: scripts_check.py --case CASE --root ROOT --work DIR [--build BUILD --sources DIR]"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 600


def build_through_link(a):
    root = os.path.realpath(a.root)
    link = os.path.join(a.work, "checkout-link")
    os.symlink(root, link)
    build = os.path.join(a.work, "build")
    tree = os.path.join(build, "host")
    os.makedirs(tree)
    with open(os.path.join(tree, "CMakeCache.txt"), "w") as f:
        f.write("CMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % root)
    open(os.path.join(tree, "build.ninja"), "w").close()
    marker = os.path.join(tree, "kept")
    open(marker, "w").close()
    # The bootstrap stamp of this script's version: bootstrap returns at once.
    with open(os.path.join(root, "scripts", "bootstrap"), "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()[:16]
    with open(os.path.join(build, ".bootstrap-stamp"), "w") as f:
        f.write(stamp + "\n")
    p = subprocess.run([os.path.join(link, "scripts", "build"), "host", "--target", "nothing"],
                       env=dict(os.environ, MIVO_BUILD_DIR=build), stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=TIMEOUT)
    if "another checkout" in p.stdout or not os.path.exists(marker):
        return ["scripts/build through a link took the tree for another checkout's:\n" + p.stdout]
    return []


def run_midlet_sources(a):
    fake = os.path.join(a.work, "root")
    os.makedirs(os.path.join(fake, "scripts"))
    for name in os.listdir(os.path.join(a.root, "scripts")):
        if name != "build":
            os.symlink(os.path.join(a.root, "scripts", name), os.path.join(fake, "scripts", name))
    with open(os.path.join(fake, "scripts", "build"), "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(fake, "scripts", "build"), 0o755)
    sources = os.path.join(a.work, "sources")
    shutil.copytree(a.sources, sources)
    # Newer than any JAR run-midlet cached for this folder: it compiles them again.
    for d, _, files in os.walk(sources):
        for name in files:
            os.utime(os.path.join(d, name))
    device = tempfile.mkdtemp(prefix="mivo-device-")
    env = dict(os.environ, MIVO_BUILD_DIR=a.build, MIVO_DEVICE_ROOT=device)
    for name in ("MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS", "MIVO_WINDOW", "MIVO_SCREEN"):
        env.pop(name, None)
    try:
        p = subprocess.run([os.path.join(fake, "scripts", "run-midlet"), sources], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=TIMEOUT)
    finally:
        shutil.rmtree(device, ignore_errors=True)
    expected = ["APIs linked: 8", "file roots listed: true", "PIM lists: 1", "media types: true"]
    lines = [l for l in p.stdout.splitlines() if l in expected]
    if p.returncode != 0 or lines != expected:
        return ["scripts/run-midlet on sources using every API: status %d:\n%s" % (p.returncode, p.stdout)]
    return []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--case", required=True, choices=["build-through-link", "run-midlet-sources"])
    ap.add_argument("--root", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--build")
    ap.add_argument("--sources")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    failures = build_through_link(a) if a.case == "build-through-link" else run_midlet_sources(a)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
