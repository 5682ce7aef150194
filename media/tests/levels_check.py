#!/usr/bin/env python3
"""Runs the loudness program (levels/LevelCheck.java) with the WAV-file sink and compares the
loudness of what a game mixes: a WAV file, Manager.playTone, a MIDI chord and a Nokia Sound tone,
each at levels 100 and 50.

usage: levels_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]

Each sound's loudness is its RMS over 100 ms windows where it sounds (those within 20 dB of its
loudest window). Checked: no file clips (no sample at full scale, the synthesizer's none past
its limiter's ceiling); at level 100 the MIDI chord and the Nokia tone lie within 6 dB of both
the WAV file and the tone; each sound at level 50 has about half the RMS of its level 100. The
table of peaks and RMS is printed either way.
"""
import argparse
import math
import os
import struct
import subprocess
import sys

from wav_sink import add_vm_arguments, console_lines, expected_lines, read_wav, sink_run, vm_command

SOUNDS = [("wav", "0001.wav", "0002.wav"), ("tone", "0003.wav", "0004.wav"),
          ("midi chord", "0005.wav", "0006.wav"), ("nokia tone", "0007.wav", "0008.wav")]
CEILING = 30001  # the synthesizer's limiter (platform/pcm_limiter.h), with its rounding


def measure(path):
    """(peak, RMS where it sounds) of a 16-bit sink file, channels together."""
    channels, rate, bits, pcm = read_wav(path)
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
    step = max(1, rate * channels // 10)
    windows = [sum(s * s for s in samples[i:i + step]) / float(step) for i in range(0, len(samples) - step + 1, step)]
    loudest = max(windows) if windows else 0.0
    sounding = [w for w in windows if w >= loudest / 100.0]
    rms = math.sqrt(sum(sounding) / len(sounding)) if sounding and loudest > 0 else 0.0
    return max(abs(s) for s in samples) if samples else 0, rms


def db(a, b):
    return 20 * math.log10(max(a, 1.0) / max(b, 1.0))


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=300)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-levels-") as (work, device, out, env):
        proc = subprocess.run(vm_command(a), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=a.timeout)
        log = proc.stdout.decode("utf-8", "replace").splitlines()
        console = console_lines(log)
        if console != expected_lines(a.expected) or proc.returncode != 0:
            failures.append("console (status %d): %s\n%s" % (proc.returncode, console, "\n".join(log[-30:])))
        files = sorted(os.listdir(out))
        if files != ["%04d.wav" % i for i in range(1, 9)]:
            failures.append("sink files: %s" % files)
            print("\n".join(failures))
            return 1
        full = {}
        for what, at100, at50 in SOUNDS:
            (p1, r1), (p2, r2) = measure(os.path.join(out, at100)), measure(os.path.join(out, at50))
            print("%-10s level 100: peak %5d RMS %5.0f   level 50: peak %5d RMS %5.0f (%.1f dB)" % (
                what, p1, r1, p2, r2, db(r2, r1)))
            full[what] = r1
            ceiling = CEILING if what in ("midi chord", "nokia tone") else 32766
            if max(p1, p2) > ceiling:
                failures.append("%s clips: peaks %d and %d" % (what, p1, p2))
            if not 0.45 <= r2 / max(r1, 1.0) <= 0.55:
                failures.append("%s at level 50: RMS %.0f, %.2f of level 100's" % (what, r2, r2 / max(r1, 1.0)))
        for synth in ("midi chord", "nokia tone"):
            for other in ("wav", "tone"):
                gap = db(full[synth], full[other])
                print("%s against the %s: %+.1f dB" % (synth, other, gap))
                if abs(gap) > 6:
                    failures.append("%s is %+.1f dB against the %s at level 100" % (synth, gap, other))
    if failures:
        print("\n".join(failures))
        return 1
    print("level checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
