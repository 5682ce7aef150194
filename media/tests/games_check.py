#!/usr/bin/env python3
"""Runs the game-sounds program (games/GameSounds.java) with the WAV-file sink and listens to what
it played: a playTone of 10 s for its whole length; a looped MIDI file and WAV file started again
after their loops ended, four passes each; a WAV file and a MIDI file stopped and started again,
each part heard once and in order; a MIDI file sent to a later time while it plays, nothing of
what it skipped heard; a Nokia Sound of WAV bytes at its pitch; eight effects started at once
over a MIDI loop, every one whole at its pitch, and the music sounding under them.

usage: games_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]
"""
import argparse
import math
import os
import sys

from shapes_check import channels_of, crossings_hz, near, pitch_runs, rms, window
from timing_check import note_hz, power
from wav_sink import add_vm_arguments, run_console, sink_run

SCALE = [72, 76, 79, 84]  # GameSounds.SCALE
PIECES = [400, 600, 800, 1000]
EFFECTS = [300, 450, 600, 800, 1000, 1300, 1700, 2200]


def mono(path):
    rate, chans, _ = channels_of(path)
    return rate, [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]


def notes_heard(samples, rate, notes):
    """The notes (of `notes`) that sound strongest in 40 ms windows, every 20 ms, while the sound is
    not quiet, as runs [note, ms]: a run shorter than 60 ms (a note's onset or release) left out
    and neighbours of one note joined."""
    size, hop = rate // 25, rate // 50
    loud = max(1.0, max(rms(samples[i:i + size]) for i in range(0, max(1, len(samples) - size), hop)))
    runs = []
    for i in range(0, len(samples) - size, hop):
        part = samples[i:i + size]
        best = max(notes, key=lambda n: power(part, rate, note_hz(n))) if rms(part) > loud / 8 else None
        if runs and runs[-1][0] == best:
            runs[-1][1] += 20
        else:
            runs.append([best, 20])
    kept = []
    for note, ms in runs:
        if note is None or ms < 60:
            continue
        if kept and kept[-1][0] == note:
            kept[-1][1] += ms
        else:
            kept.append([note, ms])
    return kept


def onsets(samples, rate, hz):
    """The times (ms) where the frequency starts to sound strongly after at least 150 ms below that."""
    size, hop = rate // 25, rate // 200
    levels = [power(samples[i:i + size], rate, hz) for i in range(0, len(samples) - size, hop)]
    top = max(levels) if levels else 0
    found, last = [], None
    for k, p in enumerate(levels):
        ms = k * 1000.0 * hop / rate
        if p > top / 4 and (last is None or ms - last > 150):
            found.append(ms)
        if p > top / 4:
            last = ms
    return found


def check_long_tone(out, failures):
    rate, (s,), _ = channels_of(os.path.join(out, "0001.wav"))
    ms = len(s) * 1000.0 / rate
    hz = crossings_hz(window(s, rate, 4000, 4500), rate)
    if abs(ms - 10000) > 2 or not near(hz, 440, 0.01) or rms(window(s, rate, 9000, 9900)) < 1000:
        failures.append("0001.wav: playTone of 10 s sounds %.1f ms at %.1f Hz" % (ms, hz))


def check_loops_again(out, failures):
    """0002 the MIDI file (A5 200 ms in 600 ms), 0003 the WAV file (1000 Hz 300 ms): four passes each."""
    rate, s = mono(os.path.join(out, "0002.wav"))
    starts = onsets(s, rate, note_hz(81))
    if len(starts) != 4:
        failures.append("0002.wav: the looped MIDI file's A5 starts at %s ms (4 passes: twice, and twice again)"
                        % ["%.0f" % t for t in starts])
    rate, (s,), _ = channels_of(os.path.join(out, "0003.wav"))
    ms = len(s) * 1000.0 / rate
    runs = pitch_runs(s, rate, [1000])
    if abs(ms - 1200) > 5 or len(runs) != 1 or abs(runs[0][1] - 1200) > 20:
        failures.append("0003.wav: the looped WAV file played %.1f ms (%s), not 4 passes of 300 ms" % (ms, runs))


def check_resumes(out, failures):
    """0004 the WAV pieces and 0005 the MIDI scale, stopped and started again: each part once, in order."""
    rate, (s,), _ = channels_of(os.path.join(out, "0004.wav"))
    runs = pitch_runs(s, rate, PIECES)
    if [hz for hz, _ in runs] != PIECES or any(abs(ms - 200) > 20 for _, ms in runs):
        failures.append("0004.wav: the WAV file resumed as %s, not 400 600 800 1000 Hz of 200 ms each"
                        % " ".join("%s:%.0f" % (hz, ms) for hz, ms in runs))
    rate, s = mono(os.path.join(out, "0005.wav"))
    runs = notes_heard(s, rate, SCALE)
    if [n for n, _ in runs] != SCALE or any(ms > 330 for _, ms in runs):
        failures.append("0005.wav: the MIDI scale resumed as %s, not C5 E5 G5 C6 once each"
                        % " ".join("%s:%d" % (n, ms) for n, ms in runs))


def check_seek(out, failures):
    """0006: C5 for the 150 ms before the set, then C6 from 750 ms; E5 and G5 never."""
    rate, s = mono(os.path.join(out, "0006.wav"))
    runs = notes_heard(s, rate, SCALE)
    if [n for n, _ in runs] != [72, 84]:
        failures.append("0006.wav: sent from 150 ms to 740 ms, the scale sounded as %s, not C5 then C6"
                        % " ".join("%s:%d" % (n, ms) for n, ms in runs))


def check_nokia_wav(out, failures):
    rate, (s,), _ = channels_of(os.path.join(out, "0008.wav"))
    ms = len(s) * 1000.0 / rate
    hz = crossings_hz(s, rate)
    if abs(ms - 300) > 2 or not near(hz, 1000, 0.01):
        failures.append("0008.wav: the Nokia Sound of WAV bytes sounds %.1f ms at %.1f Hz (300 ms at 1000 Hz)" % (ms, hz))


def check_effects(out, failures):
    """0009 the music (A3 450 ms in 500 ms, looped), sounding while the effects play from 300 ms
    on; 0010-0017 the effects: each whole at its pitch."""
    rate, s = mono(os.path.join(out, "0009.wav"))
    under = rms(window(s, rate, 300, 550))
    if under < 300:
        failures.append("0009.wav: the music under the effects has RMS %.0f (%.0f ms in all)"
                        % (under, len(s) * 1000.0 / rate))
    for i, hz in enumerate(EFFECTS):
        name = "%04d.wav" % (10 + i)
        rate, (e,), _ = channels_of(os.path.join(out, name))
        ms = len(e) * 1000.0 / rate
        got = crossings_hz(e, rate)
        if abs(ms - 250) > 2 or not near(got, hz, 0.01):
            failures.append("%s: effect %d sounds %.1f ms at %.1f Hz (250 ms at %d Hz)" % (name, i + 1, ms, got, hz))


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=300)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-games-") as (work, device, out, env):
        console = run_console(a, env)
        if console:
            failures.append(console)
        for check in (check_long_tone, check_loops_again, check_resumes, check_seek, check_nokia_wav, check_effects):
            try:
                check(out, failures)
            except (OSError, ValueError) as e:
                failures.append("%s: %s" % (check.__name__, e))
    if failures:
        print("\n".join(failures))
        return 1
    print("game sounds heard as played")
    return 0


if __name__ == "__main__":
    sys.exit(main())
