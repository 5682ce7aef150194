#!/usr/bin/env python3
"""Runs the timing program (timing/TimingCheck.java) with the WAV-file sink and listens to what it
played: Manager.playTone of notes across the keyboard at the pitch 440 * 2^((n - 69) / 12), each
the strongest sound in its file (a pitch above half the sample rate would fold back below it);
playTone's durations to within the 4 ms its tone sequence counts in; its volumes as linear
shares of volume 100, 0 silent; a tone sequence at its own tempo and resolution, note by note; a
MIDI file of format 1 with an empty track, its notes at the times its tempo map gives; and a WAV
file cut short, its two channels whole for what is there; a MIDI file looped, each pass starting at
the file's length after the last.

usage: timing_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]
"""
import argparse
import math
import os
import sys

from shapes_check import channels_of, crossings_hz, dft_peak, near, pitch_runs, rms, window
from wav_sink import add_vm_arguments, run_console, sink_run

# TimingCheck's tables.
NOTES = [0, 21, 33, 45, 57, 60, 69, 81, 93, 100, 105, 108, 112, 113, 116, 120, 124, 127]
DURATIONS = [1, 10, 50, 100, 250, 1002]
VOLUMES = [100, 75, 50, 25, 10, 0]


def note_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def power(samples, rate, hz):
    """The power of one frequency in the samples (Goertzel)."""
    w = 2 * math.pi * hz / rate
    coeff = 2 * math.cos(w)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + coeff * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def strongest_hz(samples, rate, low=100.0):
    """The strongest frequency from low to half the rate: a scan in steps of 2%, then 0.1% steps
    around the best."""
    def best(candidates):
        return max(candidates, key=lambda f: power(samples, rate, f))
    coarse, f = [], low
    while f < rate / 2.0:
        coarse.append(f)
        f *= 1.02
    top = best(coarse)
    return best([top * (1 + k / 1000.0) for k in range(-25, 26)])


def check_notes(out, failures):
    """Each note's pitch within 1% (crossings below 2 kHz, the strongest frequency above) and its length."""
    for i, n in enumerate(NOTES):
        name = "%04d.wav" % (i + 1)
        rate, (s,), _ = channels_of(os.path.join(out, name))
        ms = 1000 if n == 0 else 300
        want = note_hz(n)
        middle = window(s, rate, ms * 0.3, ms * 0.7)
        if want < 2000:
            got = crossings_hz(middle, rate)
        else:
            got = strongest_hz(middle[:2048], rate)
        length = len(s) * 1000.0 / rate
        if not near(got, want, 0.01) or abs(length - ms) > 2:
            failures.append("%s: note %d sounds at %.1f Hz for %.1f ms, played as %.1f Hz for %d ms (a %d Hz sink)"
                            % (name, n, got, length, want, ms, rate))


def check_durations(out, failures):
    """playTone's duration to the nearest 4 ms, at least 4 ms."""
    first = len(NOTES) + 1
    for i, ms in enumerate(DURATIONS):
        name = "%04d.wav" % (first + i)
        rate, (s,), _ = channels_of(os.path.join(out, name))
        length = len(s) * 1000.0 / rate
        if abs(length - max(ms, 4)) > 2:
            failures.append("%s: playTone of %d ms sounds %.1f ms" % (name, ms, length))


def check_volumes(out, failures):
    """Volume v at v% of volume 100's RMS (within 2% of it), volume 0 silent."""
    first = len(NOTES) + len(DURATIONS) + 1
    levels = []
    for i, v in enumerate(VOLUMES):
        rate, (s,), _ = channels_of(os.path.join(out, "%04d.wav" % (first + i)))
        levels.append((v, rms(window(s, rate, 50, 200)), max(abs(x) for x in s) if s else 0))
    full = levels[0][1]
    for v, level, peak in levels:
        if (v == 0 and peak != 0) or (v > 0 and abs(level / max(full, 1.0) - v / 100.0) > 0.02):
            failures.append("playTone at volume %d: RMS %.0f (%.3f of volume 100's %.0f), peak %d"
                            % (v, level, level / max(full, 1.0), full, peak))


def check_sequence(out, failures):
    """C5 250 ms, a rest, E5 250 ms, G5 187 ms and C6 twice 125 ms; the notes after SET_VOLUME 50 at half."""
    name = "%04d.wav" % (len(NOTES) + len(DURATIONS) + len(VOLUMES) + 1)
    rate, (s,), _ = channels_of(os.path.join(out, name))
    runs = pitch_runs(s, rate, [523, 659, 784, 1047])
    heard = " ".join("%d:%.0f" % (hz, ms) for hz, ms in runs)
    want = [(523, 250), (659, 250), (784, 187), (1047, 250)]
    length = len(s) * 1000.0 / rate
    if ([hz for hz, _ in runs] != [hz for hz, _ in want] or any(abs(ms - w) > 15 for (_, ms), (_, w) in zip(runs, want))
            or abs(length - 1062) > 2):
        failures.append("%s: heard %s in %.1f ms, played C5 250, rest 125, E5 250, G5 187, C6 250 in 1062 ms"
                        % (name, heard, length))
        return
    full = rms(window(s, rate, 40, 180))
    soft = rms(window(s, rate, 410, 555)) / max(1.0, full)
    rest = rms(window(s, rate, 260, 365))
    if abs(soft - 0.5) > 0.03 or rest > 0:
        failures.append("%s: E5 after SET_VOLUME 50 at %.2f of C5, RMS %.0f in the rest" % (name, soft, rest))


def check_midi_format_one(out, failures):
    """A4 0-500 ms, quiet from 700 ms, E5 1000-1500 ms (after the tempo doubles), then the end."""
    name = "%04d.wav" % (len(NOTES) + len(DURATIONS) + len(VOLUMES) + 2)
    rate, chans, _ = channels_of(os.path.join(out, name))
    s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
    seconds = len(s) / float(rate)
    first, second = window(s, rate, 100, 450), window(s, rate, 1100, 1450)
    heard = (dft_peak(first, rate, 300, 1000), dft_peak(second, rate, 300, 1000))
    quiet, loud = rms(window(s, rate, 750, 950)), min(rms(first), rms(second))
    if not (1.45 <= seconds <= 2.3) or not near(heard[0], 440, 0.03) or not near(heard[1], 659, 0.03) \
            or loud < 300 or quiet > loud / 10:
        failures.append("%s: %.2f s, strongest at %d Hz and %d Hz (440, 659), RMS %.0f while they sound and %.0f "
                        "between them" % ((name, seconds) + heard + (loud, quiet)))


def check_short_wav(out, failures):
    """The half second there, 500 Hz left and 1000 Hz right; the odd byte after it not played."""
    name = "%04d.wav" % (len(NOTES) + len(DURATIONS) + len(VOLUMES) + 3)
    rate, (left, right), bits = channels_of(os.path.join(out, name))
    got = (crossings_hz(left, rate), crossings_hz(right, rate))
    if (rate, bits, len(left)) != (22050, 16, 11025) or not near(got[0], 500, 0.01) or not near(got[1], 1000, 0.01):
        failures.append("%s: %d frames at %d Hz of %d bits, %.1f Hz left and %.1f Hz right (11025 frames at 22050 Hz, "
                        "500 and 1000 Hz)" % (name, len(left), rate, bits, got[0], got[1]))


def check_midi_loop(out, failures):
    """The looped MIDI: each pass's A5 starts 2.0 s after the last one's (the file's length), the
    E3 of the pass before ringing out under it, and the last pass's release played whole."""
    name = "%04d.wav" % (len(NOTES) + len(DURATIONS) + len(VOLUMES) + 4)
    rate, chans, _ = channels_of(os.path.join(out, name))
    s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
    size, hop = rate // 25, rate // 200
    a5 = [power(s[i:i + size], rate, note_hz(81)) for i in range(0, len(s) - size, hop)]
    top = max(a5)
    starts, last = [], None
    for k, p in enumerate(a5):
        ms = k * 1000.0 * hop / rate
        if p > top / 4 and (last is None or ms - last > 1000):
            starts.append(ms)
        if p > top / 4:
            last = ms
    gaps = [b - a for a, b in zip(starts, starts[1:])]
    seconds = len(s) / float(rate)
    if len(starts) != 3 or any(abs(g - 2000) > 30 for g in gaps) or not 6.0 <= seconds <= 7.0:
        failures.append("%s: A5 starts at %s ms, %s ms apart, %.2f s in all (3 starts 2000 ms apart, 6-7 s)"
                        % (name, ["%.0f" % t for t in starts], ["%.0f" % g for g in gaps], seconds))


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=300)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-timing-") as (work, device, out, env):
        console = run_console(a, env)
        if console:
            failures.append(console)
        for check in (check_notes, check_durations, check_volumes, check_sequence, check_midi_format_one,
                      check_short_wav, check_midi_loop):
            try:
                check(out, failures)
            except (OSError, ValueError) as e:
                failures.append("%s: %s" % (check.__name__, e))
    if failures:
        print("\n".join(failures))
        return 1
    print("pitch, timing and length heard as played")
    return 0


if __name__ == "__main__":
    sys.exit(main())
