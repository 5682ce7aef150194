#!/usr/bin/env python3
"""Runs the media end-of-life program (ending/) with the WAV-file sink and checks that sound
ends with the MIDlet that made it.

usage: ending_check.py --emulator EMU --expected CONSOLE -- VM [ARGS...]

The VM runs over a fresh device root with MIVO_AUDIO_OUT naming a fresh folder, so each stream a
player plays lands in NNNN.wav there, two per VM life (the 8000 Hz one is the WAV player's).
Checked: the console ("[JAVA]" lines, the "media times" lines taken out) against CONSOLE; one
"media times" line and two streams per life; each stream no longer than its player's media time
when the MIDlet ended plus a bound (sound that went on after the end shows as a longer stream);
the last life's MIDI stream is sound, not silence; and the device's Temp folder holds no spool
file. The largest time a stream ran on after the end is printed.
"""
import argparse
import os
import subprocess
import sys

from wav_sink import add_vm_arguments, console_lines, expected_lines, read_wav, sink_run, vm_command

# How long a stream may run on after the MIDlet's end before it counts as not stopped. Sound the
# MIDlet's end does not stop runs on at least the six seconds the first life stays after it (and
# sound never stopped for the rest of the ten-second media); a stop takes 100 ms on an idle
# machine (printed for a look), and over a second has been seen at load 60 on 8 cores, so the
# bound leaves a loaded machine that room and stays well below the six seconds.
RUN_ON_BOUND_MS = 4000
WAV_RATE = 8000


def duration_ms(channels, rate, bits, pcm):
    return len(pcm) * 1000 // (rate * channels * (bits // 8))


def main():
    ap = argparse.ArgumentParser()
    add_vm_arguments(ap, timeout=560)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-ending-") as (work, device, out, env):
        proc = subprocess.run(vm_command(a), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=a.timeout)
        log = proc.stdout.decode("utf-8", "replace").splitlines()
        console = console_lines(log)
        times = [l.split()[2:] for l in console if l.startswith("media times ")]
        console = [l for l in console if not l.startswith("media times ")]
        expected = expected_lines(a.expected)
        if console != expected:
            failures.append("console:\n  got: %s\n  expected: %s\n  log:\n%s" % (console, expected, "\n".join(log[-40:])))
        files = sorted(os.listdir(out))
        if len(files) != 2 * len(times) or not times:
            failures.append("%d streams for %d lives that ended" % (len(files), len(times)))
        worst = (-1, 0)
        last_midi = None
        for life, (wav_ms, midi_ms) in enumerate(times):
            pair = [read_wav(os.path.join(out, name)) for name in files[2 * life:2 * life + 2]]
            if len(pair) != 2:
                break
            for stream in pair:
                is_wav = stream[1] == WAV_RATE
                ran_on = duration_ms(*stream) - int(wav_ms if is_wav else midi_ms)
                worst = max(worst, (ran_on, life + 1))
                if ran_on > RUN_ON_BOUND_MS:
                    failures.append("life %d: the %s stream ran on %d ms after the MIDlet ended" % (
                        life + 1, "WAV" if is_wav else "MIDI", ran_on))
                if not is_wav:
                    last_midi = stream
        if last_midi is None or not any(b != 0 for b in last_midi[3]):
            failures.append("the last life's MIDI stream is silence")
        temp = os.path.join(device, "Temp")
        left = os.listdir(temp) if os.path.isdir(temp) else []
        if left:
            failures.append("Temp holds %s" % left)
        print("%d lives; a stream ran on at most %d ms after its MIDlet ended (life %d)" % (len(times), worst[0], worst[1]))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
