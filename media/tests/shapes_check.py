#!/usr/bin/env python3
"""Runs the sound-shapes program (shapes/SoundShapes.java) with the WAV-file sink and listens to
what it played: each file's format, length, pitch (zero crossings, and a small DFT where a
synthesized instrument's overtones would fool them), loudness and the silences where the API says
there must be silence.

usage: shapes_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]
"""
import argparse
import math
import os
import struct
import sys

from wav_sink import add_vm_arguments, read_wav, run_console, sink_run

# The WAV table of SoundShapes.wavFormats: bits, rate, one frequency a channel; 400 ms each.
WAV_SHAPES = [(8, 8000, [440]), (8, 11025, [1000, 2000]), (16, 22050, [500]), (16, 44100, [3000, 750]),
              (16, 8000, [300, 600]), (8, 22050, [1500])]


def channels_of(path):
    """(rate, [samples of each channel] as signed values, bits) of a sink file."""
    channels, rate, bits, pcm = read_wav(path)
    if bits == 8:
        flat = [b - 128 for b in pcm]
    else:
        flat = list(struct.unpack("<%dh" % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2]))
    return rate, [flat[c::channels] for c in range(channels)], bits


def crossings_hz(samples, rate):
    """The frequency of a plain tone from its rising zero crossings."""
    ups = [i for i in range(1, len(samples)) if samples[i - 1] < 0 <= samples[i]]
    if len(ups) < 3:
        return 0.0
    return (len(ups) - 1) * rate / float(ups[-1] - ups[0])


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def window(samples, rate, start_ms, end_ms):
    return samples[int(rate * start_ms / 1000):int(rate * end_ms / 1000)]


def dft_peak(samples, rate, low, high, step=5):
    """The frequency between low and high (Hz, in steps) where the spectrum is strongest."""
    best, best_power = 0, -1.0
    n = len(samples)
    for f in range(low, high + 1, step):
        w = 2 * math.pi * f / rate
        re = sum(samples[i] * math.cos(w * i) for i in range(0, n, 2))
        im = sum(samples[i] * math.sin(w * i) for i in range(0, n, 2))
        if re * re + im * im > best_power:
            best, best_power = f, re * re + im * im
    return best


def near(got, want, tolerance):
    return abs(got - want) <= tolerance * want


def check_wavs(out, measured, failures):
    for i, (bits, rate, hz) in enumerate(WAV_SHAPES):
        name = "%04d.wav" % (i + 1)
        channels, got_rate, got_bits, pcm = read_wav(os.path.join(out, name))
        if (channels, got_rate, got_bits) != (len(hz), rate, bits):
            failures.append("%s: %d channels %d Hz %d bits, played %d, %d, %d" % (
                name, channels, got_rate, got_bits, len(hz), rate, bits))
            continue
        rate, chans, _ = channels_of(os.path.join(out, name))
        seconds = len(chans[0]) / float(rate)
        if not near(seconds, 0.4, 0.02):
            failures.append("%s: %.3f s of 0.4" % (name, seconds))
        for c, want in enumerate(hz):
            got = crossings_hz(chans[c], rate)
            if not near(got, want, 0.01):
                failures.append("%s channel %d: %.1f Hz of %d" % (name, c, got, want))


def check_trickle(out, measured, failures):
    """0007: 1.5 s of 700 Hz at level 50 through 333-byte reads: the same tone at half its amplitude."""
    rate, (s,), _ = channels_of(os.path.join(out, "0007.wav"))
    seconds = len(s) / float(rate)
    hz = crossings_hz(s, rate)
    level = rms(s) / (16383 / math.sqrt(2))
    peak = max(abs(v) for v in s)
    if not near(seconds, 1.5, 0.01) or not near(hz, 700, 0.01) or not (0.45 <= level <= 0.55) or peak > 8300:
        failures.append("0007.wav (trickled, level 50): %.3f s, %.1f Hz, RMS %.2f of full, peak %d"
                        % (seconds, hz, level, peak))


def check_tone_sequence(out, measured, failures):
    """0008: A4 250 ms, silence 250 ms, A5 three times 250 ms, A4 500 ms at volume 25."""
    rate, (s,), _ = channels_of(os.path.join(out, "0008.wav"))
    seconds = len(s) / float(rate)
    if not near(seconds, 1.75, 0.02):
        failures.append("0008.wav: %.3f s of 1.75" % seconds)
    parts = [("A4", 20, 230, 440), ("A5 first", 520, 730, 880), ("A5 third", 1020, 1230, 880), ("A4 soft", 1300, 1700, 440)]
    levels = {}
    for what, a, b, hz in parts:
        w = window(s, rate, a, b)
        got = crossings_hz(w, rate)
        levels[what] = rms(w)
        if not near(got, hz, 0.02):
            failures.append("0008.wav %s: %.1f Hz of %d" % (what, got, hz))
    quiet = rms(window(s, rate, 260, 490))
    if quiet > 50:
        failures.append("0008.wav: the silence between 250 and 500 ms has RMS %.0f" % quiet)
    ratio = levels["A4 soft"] / max(1.0, levels["A4"])
    if not (0.18 <= ratio <= 0.32):
        failures.append("0008.wav: volume 25 plays at %.2f of volume 100" % ratio)


def check_midi(out, measured, failures):
    """0009: A4 0-500 ms, silence 650-1450 ms, a hi-hat at 1500 ms, E5 1750-2750 ms at the halved tempo."""
    rate, chans, _ = channels_of(os.path.join(out, "0009.wav"))
    s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
    seconds = len(s) / float(rate)
    if not (2.7 <= seconds <= 3.6):
        failures.append("0009.wav: %.3f s, the last note ends at 2.75 s" % seconds)
    first = window(s, rate, 100, 450)
    second = window(s, rate, 1900, 2650)
    loud = rms(first)
    checks = [("A4", dft_peak(first, rate, 300, 1000), 440), ("E5", dft_peak(second, rate, 300, 1000), 659)]
    for what, got, want in checks:
        if not near(got, want, 0.03):
            failures.append("0009.wav %s: strongest at %d Hz of %d" % (what, got, want))
    rest = rms(window(s, rate, 800, 1450))
    hat = rms(window(s, rate, 1500, 1600))
    if loud < 300 or rest > loud / 20 or hat < rest * 4 or rms(second) < 300:
        failures.append("0009.wav: RMS %.0f while A4 sounds, %.0f in the rest after its velocity-0 end, "
                        "%.0f at the hi-hat, %.0f while E5 sounds" % (loud, rest, hat, rms(second)))


def check_muted(out, measured, failures):
    """0010: 440 Hz muted at 0.5 s: sound before, silence after (0017-0019 time it)."""
    rate, (s,), _ = channels_of(os.path.join(out, "0010.wav"))
    seconds = len(s) / float(rate)
    head = rms(window(s, rate, 100, 450))
    tail = rms(window(s, rate, 1400, 2000))
    if not near(seconds, 2.0, 0.02) or head < 5000 or tail > 10:
        failures.append("0010.wav (muted at 0.5 s): %.3f s, RMS %.0f before, %.0f after" % (seconds, head, tail))


def check_loops_and_pairs(out, measured, failures):
    """0011: three passes of 300 ms at 1000 Hz; 0012: 1.2 s of 400 Hz, stopped and started half
    way (nothing lost or played twice); 0013: 1600 Hz for 0.6 s beside it."""
    for name, hz, low, high in (("0011.wav", 1000, 0.89, 0.91), ("0012.wav", 400, 1.19, 1.21), ("0013.wav", 1600, 0.59, 0.61)):
        rate, (s,), _ = channels_of(os.path.join(out, name))
        seconds = len(s) / float(rate)
        got = crossings_hz(s, rate)
        if not (low <= seconds <= high) or not near(got, hz, 0.01):
            failures.append("%s: %.3f s at %.1f Hz, played %.2f to %.2f s at %d Hz" % (name, seconds, got, low, high, hz))


def check_nokia(out, measured, failures):
    """0014: a Nokia tone of 880 Hz for 500 ms; 0015: a ringing tone's quarter A5, about 950 ms."""
    for name, low, high in (("0014.wav", 0.5, 1.2), ("0015.wav", 0.9, 1.6)):
        rate, chans, _ = channels_of(os.path.join(out, name))
        s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
        seconds = len(s) / float(rate)
        got = dft_peak(window(s, rate, 50, 450), rate, 600, 1200)
        if not (low <= seconds <= high) or not near(got, 880, 0.02):
            failures.append("%s: %.3f s strongest at %d Hz, played as 880 Hz" % (name, seconds, got))


# 0016: the replayed effect's pieces (Hz, ms) and how its passes follow each other in the file:
# played whole, then cut in its 600 Hz part and played again from its head, in each replay case
# of SoundShapes.replays (while started, after end of media, after a stop, time 0 while started).
REPLAY_PIECES = [(1200, 100), (600, 500), (900, 300)]
REPLAY_PASSES = ["whole", "cut", "whole", "whole", "cut", "whole", "cut", "whole"]


def pitch_runs(samples, rate, pitches, shortest_ms=20):
    """The sound as runs of [Hz, ms]: each period between rising zero crossings named by the
    nearest of pitches (within 15%), runs shorter than shortest_ms (a piece's seam) left out and
    neighbours of one pitch joined."""
    ups = [i for i in range(1, len(samples)) if samples[i - 1] < 0 <= samples[i]]
    runs = []
    for a, b in zip(ups, ups[1:]):
        hz = rate / float(b - a)
        named = [p for p in pitches if near(hz, p, 0.15)]
        # The nearest: two pitches a third apart are both within 15% of a period between them.
        name = min(named, key=lambda p: abs(hz - p)) if named else None
        if runs and runs[-1][0] == name:
            runs[-1][1] += b - a
        else:
            runs.append([name, b - a])
    kept = []
    for name, n in runs:
        ms = n * 1000.0 / rate
        if name is None or ms < shortest_ms:
            continue
        if kept and kept[-1][0] == name:
            kept[-1][1] += ms
        else:
            kept.append([name, ms])
    return kept


def heard_passes(out, name, passes, failures, cuts=None):
    """The replayed effect's passes in a sink file: every pass from its 1200 Hz head; a whole
    pass all three pieces at their length, a cut pass its head and part of the 600 Hz piece
    (as long as the measured cut, where given), nothing of what the feeder or the sink held."""
    rate, (s,), _ = channels_of(os.path.join(out, name))
    runs = pitch_runs(s, rate, [hz for hz, _ in REPLAY_PIECES])
    heard = " ".join("%d:%.0f" % (hz, ms) for hz, ms in runs)
    want = []
    for kind in passes:
        want += REPLAY_PIECES if kind == "whole" else REPLAY_PIECES[:2]
    if [hz for hz, _ in runs] != [hz for hz, _ in want]:
        failures.append("%s: heard %s, played as %s" % (name, heard, " ".join(passes)))
        return
    i = 0
    cuts = list(cuts or [])
    for kind in passes:
        pieces = runs[i:i + (3 if kind == "whole" else 2)]
        i += len(pieces)
        for n, ((hz, ms), (_, full)) in enumerate(zip(pieces, REPLAY_PIECES)):
            cut = kind == "cut" and n == 1
            if not (80 <= ms <= full - 20 if cut else abs(ms - full) <= 20):
                failures.append("%s: a %s pass has %.0f ms of %d Hz (%s)" % (name, kind, ms, hz, heard))
        if kind == "cut" and cuts:
            played, at = sum(ms for _, ms in pieces), cuts.pop(0)
            if abs(played - at) > 30:
                failures.append("%s: a pass cut at %d ms sounds %.0f ms (%s)" % (name, at, played, heard))


def check_replays(out, measured, failures):
    """0016: the effect replayed from its start in each state."""
    heard_passes(out, "0016.wav", REPLAY_PASSES, failures)


def check_deallocate_cycles(out, measured, failures):
    """0020: the effect cut by stop and deallocate, then started again, twice."""
    cuts = [int(m[2]) for m in measured if m[:2] == ["deallocate", "cut"]]
    heard_passes(out, "0020.wav", ["cut", "whole", "cut", "whole"], failures, cuts)


# The sink plays in steps of 10 ms: a level set while it plays is heard within one.
PERIOD_MS = 10

# 0017-0019 of SoundShapes.levelsHeard: the file, the measured name, the span where the sound
# keeps one amplitude (a tone's attack and release left out), and whether it keeps one at all (a
# synthesized organ's moves: its level is compared by RMS on either side of each change).
LEVEL_CASES = [("0017.wav", "wav levels", 0, 3500, True), ("0018.wav", "midi levels", 300, 3400, False),
               ("0019.wav", "tone levels", 450, 2950, True)]


def peaks(samples, rate, start_ms, end_ms, step_ms=10):
    """The largest magnitude in each whole step_ms window from start_ms to end_ms."""
    n = int(rate * step_ms / 1000)
    a, b = int(rate * start_ms / 1000), min(len(samples), int(rate * end_ms / 1000))
    return [max(abs(v) for v in samples[i:i + n]) for i in range(a, b - n + 1, n)]


def check_levels(out, measured, failures):
    """0017-0019: from a change's call on (its measured media time after the call, plus a step)
    to the next one's, the sound has the new level: silence exactly when muted or at 0, and for a
    steady sound every 10 ms window at its share of the full level's peak."""
    for name, what, steady_from, steady_to, constant in LEVEL_CASES:
        rate, chans, _ = channels_of(os.path.join(out, name))
        s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
        changes = [[int(w) for w in m[-3:]] for m in measured if " ".join(m[:-3]) == what]
        spans, level, start = [], 100, steady_from
        for new, before, after in changes:
            spans.append((level, start, before))
            level, start = new, after + PERIOD_MS
        spans.append((level, start, steady_to))
        full = max(peaks(s, rate, spans[0][1], spans[0][2]) or [0])
        if not changes or full == 0:
            failures.append("%s: changes %s, peak %d before them" % (name, changes, full))
            continue
        for (level, a, b), (old, _, before) in zip(spans, [(None, 0, 0)] + spans):
            got = peaks(s, rate, a, b)
            if level == 0:
                bad = [p for p in got if p != 0]
            elif constant:
                bad = [p for p in got if abs(p - full * level / 100.0) > 0.04 * full + 2]
            elif old:
                # The 150 ms after the change against the 150 ms before it.
                ratio = rms(window(s, rate, a, a + 150)) / max(1.0, rms(window(s, rate, before - 150, before)))
                bad = [] if abs(ratio - level / float(old)) <= 0.1 else ["RMS ratio %.2f" % ratio]
            else:
                bad = []
            if bad:
                failures.append("%s: level %d from %d to %d ms, with %d at level 100: %s" % (
                    name, level, a, b, full, " ".join(str(p) for p in bad[:8])))


def check_closings(out, measured, failures):
    """0021: a WAV closed while it sounds ends there, not at the end of its 1.5 s."""
    at = [int(m[-1]) for m in measured if m[:2] == ["closed", "before"]]
    rate, (s,), _ = channels_of(os.path.join(out, "0021.wav"))
    ms = len(s) * 1000.0 / rate
    if not at or not (at[0] <= ms <= 1000):
        failures.append("0021.wav: %.0f ms of sound, closed at %s ms" % (ms, at))


def check_hits(out, measured, failures):
    """0024-0223: every hit effect heard whole, 40 ms of 1000 Hz."""
    bad = []
    for n in range(24, 224):
        rate, (s,), _ = channels_of(os.path.join(out, "%04d.wav" % n))
        ms, hz = len(s) * 1000.0 / rate, crossings_hz(s, rate)
        if abs(ms - 40) > 1 or not near(hz, 1000, 0.02):
            bad.append("%04d: %.0f ms %.0f Hz" % (n, ms, hz))
    if bad:
        failures.append("hit effects of 40 ms at 1000 Hz: " + ", ".join(bad[:10]))


def check_bent_midi(out, measured, failures):
    """0227: a flute's A4 for 2 s, bent two semitones up after 1 s, then silence and at 2.5 s a
    drum on channel 10 after a program change there; 0228: a tone of C6 for 400 ms beside it."""
    rate, chans, _ = channels_of(os.path.join(out, "0227.wav"))
    s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
    heard = (dft_peak(window(s, rate, 150, 900), rate, 300, 700), dft_peak(window(s, rate, 1150, 1900), rate, 300, 700))
    gap, drum = rms(window(s, rate, 2300, 2450)), rms(window(s, rate, 2500, 2550))
    if not near(heard[0], 440, 0.02) or not near(heard[1], 494, 0.02) or gap > 100 or drum < 3000:
        failures.append("0227.wav: strongest at %d Hz before the bend and %d Hz after it (440, 494), RMS %.0f before "
                        "the drum and %.0f at it" % (heard + (gap, drum)))
    rate, (t,), _ = channels_of(os.path.join(out, "0228.wav"))
    ms, hz = len(t) * 1000.0 / rate, crossings_hz(t, rate)
    if abs(ms - 400) > 20 or not near(hz, 1046.5, 0.02):
        failures.append("0228.wav (playTone beside the MIDI): %.0f ms at %.1f Hz, played 400 ms of 1046.5 Hz" % (ms, hz))


def check_tone_blocks(out, measured, failures):
    """0229: C5, C6 at volume 50, a rest, G5 twice and C5, C6 again, 250 ms each, the volume set
    in the block standing after it."""
    rate, (s,), _ = channels_of(os.path.join(out, "0229.wav"))
    runs = pitch_runs(s, rate, [523, 784, 1047])
    heard = " ".join("%d:%.0f" % (hz, ms) for hz, ms in runs)
    want = [(523, 250), (1047, 250), (784, 500), (523, 250), (1047, 250)]
    if [hz for hz, _ in runs] != [hz for hz, _ in want] or any(abs(ms - w) > 25 for (_, ms), (_, w) in zip(runs, want)):
        failures.append("0229.wav: heard %s" % heard)
    full = rms(window(s, rate, 50, 180))
    soft = [rms(window(s, rate, a + 50, a + 180)) / max(1.0, full) for a in (250, 750, 1000, 1250, 1500)]
    if any(abs(r - 0.5) > 0.05 for r in soft) or rms(window(s, rate, 520, 730)) > 50:
        failures.append("0229.wav: notes after the volume of 50 at %s of the first, RMS %.0f in the rest"
                        % (" ".join("%.2f" % r for r in soft), rms(window(s, rate, 520, 730))))


def check_long_midi(out, measured, failures):
    """0230: the last 2 s of a ten-minute MIDI file, a C4 every half second."""
    rate, chans, _ = channels_of(os.path.join(out, "0230.wav"))
    s = [sum(c[i] for c in chans) // len(chans) for i in range(len(chans[0]))]
    seconds = len(s) / float(rate)
    got = dft_peak(window(s, rate, 0, 1500), rate, 150, 400, 2)
    if not (1.9 <= seconds <= 2.8) or not near(got, 262, 0.03) or rms(s) < 300:
        failures.append("0230.wav: %.2f s strongest at %d Hz, RMS %.0f: played the last 2 s of C4" % (seconds, got, rms(s)))


def check_same_stream(out, measured, failures):
    """0231: the first of two players of one stream plays it whole, 400 ms of 700 Hz."""
    rate, (s,), _ = channels_of(os.path.join(out, "0231.wav"))
    ms, hz = len(s) * 1000.0 / rate, crossings_hz(s, rate)
    if abs(ms - 400) > 1 or not near(hz, 700, 0.01):
        failures.append("0231.wav: %.0f ms at %.1f Hz, played 400 ms of 700 Hz" % (ms, hz))


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=540)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-shapes-") as (work, device, out, env):
        measured = []
        console = run_console(a, env, measured)
        if console:
            failures.append(console)
        files = sorted(os.listdir(out))
        print("sink files: %d, %s to %s" % (len(files), files[0] if files else "-", files[-1] if files else "-"))
        for check in (check_wavs, check_trickle, check_tone_sequence, check_midi, check_muted, check_loops_and_pairs,
                      check_nokia, check_replays, check_levels, check_deallocate_cycles, check_closings,
                      check_hits, check_bent_midi, check_tone_blocks, check_long_midi,
                      check_same_stream):
            try:
                check(out, measured, failures)
            except (OSError, ValueError) as e:
                failures.append("%s: %s" % (check.__name__, e))
    if failures:
        print("\n".join(failures))
        return 1
    print("sound shapes heard as played")
    return 0


if __name__ == "__main__":
    sys.exit(main())
