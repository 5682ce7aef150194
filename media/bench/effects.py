#!/usr/bin/env python3
"""A game's sound effects, each a fresh Player, counted: the guest instructions of one effect's
create-to-sound path (createPlayer over getResourceAsStream, start, close) for a short WAV file
(with and without realize and prefetch first), a 1 KB MIDI file and Manager.playTone, on the
device road (`mivo -jar`, as an installed game runs), through the qemu plugin scripts/bench uses:
a run of N+1 effects less a run of 1, divided by N, so start-up and the first player's one-time
work do not count. Also prints the wall time from createPlayer to the return of start that the
program measured (it varies with the machine's load; the count does not). Not run by ./test.

usage: media/bench/effects.py [--effects N] [--profile TOP] [KIND...]   (KIND: wav wav-prefetch midi tone)
--profile TOP also lists the TOP functions that executed the most in the run of N+1 effects.
"""
import argparse
import importlib.machinery
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KINDS = ["wav", "wav-prefetch", "midi", "tone"]


def scripts_bench():
    """scripts/bench as a module: its plugin runner is the one every count of the tree uses."""
    path = os.path.join(ROOT, "scripts", "bench")
    loader = importlib.machinery.SourceFileLoader("scripts_bench", path)
    spec = importlib.util.spec_from_loader("scripts_bench", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def hit_wav():
    """A hit as games ship it: 8-bit mono at 8000 Hz, 250 ms of a falling buzz (2000 bytes)."""
    frames = 2000
    data = bytes(128 + (60 if (i * (40 - i * 30 // frames)) // 400 % 2 else -60) for i in range(frames))
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    return b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" + b"fmt " + \
        struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data


def hit_midi():
    """A 1 KB MIDI effect: format 0, 96 ticks a beat, a run of 62 short notes on two channels."""
    events = bytearray([0, 0xC0, 56, 0, 0xC9, 0])
    for i in range(62):
        note = 60 + (i * 7) % 24
        events += bytes([0, 0x90, note, 100, 0, 0x99, 38 + i % 4, 90, 4, 0x80, note, 0, 0, 0x89, 38 + i % 4, 0])
    events += bytes([0, 0xFF, 0x2F, 0])
    track = b"MTrk" + struct.pack(">I", len(events)) + bytes(events)
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + track


def build_jar(build, work):
    src = os.path.join(work, "src")
    os.makedirs(src)
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "effects", "SoundEffects.java"), src)
    with open(os.path.join(src, "hit.wav"), "wb") as f:
        f.write(hit_wav())
    with open(os.path.join(src, "hit.mid"), "wb") as f:
        f.write(hit_midi())
    subprocess.run([os.path.join(ROOT, "scripts", "build"), "arm", "--target", "mivo"], check=True,
                   stdout=subprocess.DEVNULL)
    jar = os.path.join(work, "effects.jar")
    classpath = "%s/arm/classlib/classlib_classes:%s/arm/java/api-stubs" % (build, build)
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-jar.py"), "--out", jar, "--sources", src,
                    "--ecj", shutil.which("ecj"), "--bootclasspath", classpath], check=True, stdout=subprocess.DEVNULL)
    return jar


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--effects", type=int, default=20, help="effects counted (default 20)")
    ap.add_argument("--profile", type=int, default=0, metavar="TOP", help="also list the TOP costliest functions")
    ap.add_argument("kinds", nargs="*", help="of %s (default: all)" % ", ".join(KINDS))
    a = ap.parse_args()
    unknown = [k for k in a.kinds if k not in KINDS]
    if unknown or a.effects < 1:
        ap.error("unknown kind(s) %s; known: %s" % (", ".join(unknown), ", ".join(KINDS)) if unknown
                 else "--effects wants at least 1")
    bench = scripts_bench()
    build = os.environ.get("MIVO_BUILD_DIR", os.path.join(ROOT, "build"))
    bench.BUILD_BENCH_DIR[0] = os.path.join(build, "bench")
    os.makedirs(bench.BUILD_BENCH_DIR[0], exist_ok=True)
    mivo = os.path.join(build, "arm", "mivo")
    with tempfile.TemporaryDirectory(prefix="mivo-effects-") as work:
        jar = build_jar(build, work)
        print("%-13s %16s %12s" % ("effect", "instructions", "wall ms"))
        for kind in a.kinds or KINDS:
            command = ["qemu-arm", mivo, "-jar", jar, "SoundEffects", kind]
            one = bench.guest_instructions(command + ["1"])
            blocks = os.path.join(work, "blocks.txt") if a.profile else None
            many = bench.guest_instructions(command + [str(a.effects + 1)], blocks=blocks)
            timed = bench.run_on_own_device_root(command + [str(a.effects)], capture_output=True, text=True,
                                                 timeout=bench.RUN_TIMEOUT_S)
            said = [l for l in timed.stdout.splitlines() if "createPlayer to sound" in l]
            wall = said[-1].split()[-3] if said else "?"
            print("%-13s %16d %12s" % (kind, (many - one) // a.effects, wall))
            if a.profile:
                bench.print_profile(mivo, blocks, a.profile)
    return 0


if __name__ == "__main__":
    sys.exit(main())
