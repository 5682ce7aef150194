#!/usr/bin/env python3
"""Runs the alert-sound program with the WAV-file sink and checks the tones it made.

usage: alert_sound_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]

The VM runs over a fresh device root with MIVO_AUDIO_OUT naming a fresh folder, so each sound it
plays lands in NNNN.wav there (its header names the length played so far). The program plays the
five alert types' sounds and then an ERROR Alert's, and waits; once all six files hold at least
the sound their tones should have, the VM is ended. Checked: the console against CONSOLE, and each
file as one tone of its type's note and length (the pitch from the zero crossings; both within 5
per cent, the length also up to a chunk over).
"""
import argparse
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "media", "tests"))
from wav_sink import add_vm_arguments, console_lines, expected_lines, parse_wav, sink_run, vm_command  # noqa: E402

# (MIDI note, milliseconds) of INFO, WARNING, ERROR, ALARM, CONFIRMATION, then the ERROR Alert.
TONES = [(76, 150), (69, 250), (57, 400), (81, 600), (84, 100), (57, 400)]
CHUNK = 300


def read_wav(path):
    """(rate, 16-bit samples) of a mono WAV file as far as it is written, else None."""
    try:
        with open(path, "rb") as f:
            wav = parse_wav(f.read())
    except OSError:
        return None
    if wav is None:
        return None
    channels, rate, bits, size, pcm = wav
    if size == 0 or size != len(pcm) or channels != 1 or bits != 16:
        return None
    return rate, struct.unpack("<%dh" % (len(pcm) // 2), pcm)


def check_tone(name, rate, samples, note, millis):
    problems = []
    want = rate * millis / 1000.0
    # The synthesizer rounds a tone up to whole chunks of a few hundred samples.
    if not want * 0.95 <= len(samples) <= want * 1.05 + CHUNK:
        problems.append("%s: %d samples, a tone of %d ms has %d" % (name, len(samples), millis, want))
    crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
    pitch = crossings / 2.0 / (len(samples) / float(rate)) if samples else 0
    hz = 440.0 * 2 ** ((note - 69) / 12.0)
    if abs(pitch - hz) > hz * 0.05:
        problems.append("%s: %.0f Hz, note %d is %.0f Hz" % (name, pitch, note, hz))
    return problems


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=200)
    a = ap.parse_args()
    command = vm_command(a)
    failures = []
    with sink_run("mivo-alert-sound-") as (work, device, out, env):
        log_path = os.path.join(work, "log")
        names = ["%04d.wav" % (i + 1) for i in range(len(TONES))]
        with open(log_path, "wb") as log_file:
            proc = subprocess.Popen(command, stdout=log_file, stderr=subprocess.STDOUT, env=env)
            deadline = time.monotonic() + a.timeout
            waves = {}
            # Wait for the event checked (every tone played to its length), or the VM's end.
            while len(waves) < len(names) and proc.poll() is None and time.monotonic() < deadline:
                for n, (note, millis) in zip(names, TONES):
                    w = read_wav(os.path.join(out, n))
                    if w is not None and len(w[1]) >= w[0] * millis / 1000.0 * 0.95:
                        waves[n] = w
                time.sleep(0.2)
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        with open(log_path, "rb") as f:
            log = f.read().decode("utf-8", "replace").splitlines()
        console = console_lines(log)
        expected = expected_lines(a.expected)
        if console != expected:
            failures.append("console:\n  got: %s\n  expected: %s\n  log:\n%s" % (console, expected, "\n".join(log[-40:])))
        files = sorted(os.listdir(out))
        if files != names:
            failures.append("sink files: %s, expected %s" % (files, names))
        for n, (note, millis) in zip(names, TONES):
            if n not in waves:
                failures.append("%s: not played to its length" % n)
                continue
            rate, samples = waves[n]
            failures.extend(check_tone(n, rate, samples, note, millis))
    for f in failures:
        print("FAIL " + f)
    print("%d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
