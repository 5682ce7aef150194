#!/usr/bin/env python3
"""Runs a media test program with the WAV-file sink and checks the sound it made.

usage: sink_check.py --emulator EMU --expected CONSOLE --golden HASHES -- VM [ARGS...]

The VM runs over a fresh device root with MIVO_AUDIO_OUT naming a fresh folder, so each PCM
stream it plays lands in NNNN.wav there. Checked: the console lines ("[JAVA]" prefix) against
CONSOLE; the rendered tones against the SHA-1 sums in HASHES; the WAV played (0003) and looped
(0005) byte for byte against the PCM the program wrote; the MIDI file (0004) as about a second of
sound that is not silence, and the notes played live on the MIDI device (0006) as sound too; the
WAV (0007-0009) and the MIDI file (0010-0012) at levels 100, 50 and 25 about halving their
loudness each time; one drum at full velocity (0013) and four at once (0014) not passing the
synthesizer's limiter's ceiling (so never clipping); the WAV and the MIDI file read from a live source that cannot seek
(0015, 0016) as the same sound as from a stream; and the device's Temp folder empty (spool files
removed on close).
--record rewrites HASHES from this run.
"""
import argparse
import hashlib
import math
import os
import struct
import sys

from wav_sink import add_vm_arguments, read_wav, run_console, sink_run


def loudness(path):
    """Seconds and RMS of a 16-bit WAV file."""
    channels, rate, bits, pcm = read_wav(path)
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
    return len(pcm) // (2 * channels) / float(rate), rms


def peak(path):
    """The largest sample magnitude of a 16-bit WAV file."""
    pcm = read_wav(path)[3]
    return max(abs(s) for s in struct.unpack("<%dh" % (len(pcm) // 2), pcm))


def level_failures(out, what, names):
    """Levels 100, 50, 25 on VolumeControl's linear scale: RMS about 1, 1/2 and 1/4."""
    full = loudness(os.path.join(out, names[0]))[1]
    ratios = [loudness(os.path.join(out, n))[1] / max(full, 1.0) for n in names[1:]]
    if full < 100 or not (0.45 <= ratios[0] <= 0.55) or not (0.2 <= ratios[1] <= 0.3):
        return ["%s at levels 50 and 25: RMS %.3f and %.3f of level 100's (%.0f)" % (what, ratios[0], ratios[1], full)]
    return []


def played_wav_pcm():
    return b"".join(struct.pack("<H", (i * 37) & 0x7FFF) for i in range(12000))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--golden", required=True)
    ap.add_argument("--record", action="store_true")
    add_vm_arguments(ap, timeout=200)
    a = ap.parse_args()
    failures = []
    with sink_run("mivo-sound-") as (work, device, out, env):
        console = run_console(a, env)
        if console:
            failures.append(console)
        files = sorted(os.listdir(out))
        if files != ["%04d.wav" % i for i in range(1, 17)]:
            failures.append("sink files: %s" % files)
        else:
            sums = {}
            for name in ("0001.wav", "0002.wav"):
                channels, rate, bits, pcm = read_wav(os.path.join(out, name))
                sums[name] = "%s %d %d %d %d" % (hashlib.sha1(pcm).hexdigest(), channels, rate, bits, len(pcm))
            if a.record:
                with open(a.golden, "w") as f:
                    f.write("".join("%s %s\n" % (k, v) for k, v in sorted(sums.items())))
            else:
                with open(a.golden) as f:
                    golden = dict(line.split(" ", 1) for line in f.read().splitlines() if line)
                for k, v in sums.items():
                    if golden.get(k) != v:
                        failures.append("%s: %s, golden %s" % (k, v, golden.get(k)))
            pcm = played_wav_pcm()
            for name, want in (("0003.wav", pcm), ("0005.wav", pcm + pcm)):
                channels, rate, bits, got = read_wav(os.path.join(out, name))
                if (channels, rate, bits) != (1, 8000, 16) or got != want:
                    failures.append("%s: %d bytes at %dx%d/%d differ from the %d bytes played" % (
                        name, len(got), channels, bits, rate, len(want)))
            seconds, rms = loudness(os.path.join(out, "0004.wav"))
            if not (0.9 <= seconds <= 1.6) or rms < 100:
                failures.append("0004.wav: %.2f s of MIDI sound, RMS %.0f" % (seconds, rms))
            seconds, rms = loudness(os.path.join(out, "0006.wav"))
            if seconds < 0.5 or rms < 100:
                failures.append("0006.wav: %.2f s of live MIDI sound, RMS %.0f" % (seconds, rms))
            failures += level_failures(out, "WAV", ["0007.wav", "0008.wav", "0009.wav"])
            failures += level_failures(out, "MIDI", ["0010.wav", "0011.wav", "0012.wav"])
            one, four = peak(os.path.join(out, "0013.wav")), peak(os.path.join(out, "0014.wav"))
            # Brought up beside WAV sound by the synthesizer's limiter, never past its ceiling.
            if not (1000 <= one <= 30001) or not (1000 <= four <= 30001):
                failures.append("drums at full velocity: one peaks at %d, four at %d" % (one, four))
            if read_wav(os.path.join(out, "0015.wav"))[3] != pcm:
                failures.append("0015.wav: the WAV from a live source differs from the %d bytes played" % len(pcm))
            live, streamed = read_wav(os.path.join(out, "0016.wav"))[3], read_wav(os.path.join(out, "0004.wav"))[3]
            if live != streamed:
                failures.append("0016.wav: the MIDI file from a live source, %d bytes, differs from its %d from a stream"
                                % (len(live), len(streamed)))
        temp = os.path.join(device, "Temp")
        left = os.listdir(temp) if os.path.isdir(temp) else []
        if left:
            failures.append("spool files left in Temp: %s" % left)
    if failures:
        print("\n".join(failures))
        return 1
    print("sound checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
