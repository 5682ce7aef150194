"""What the checks of sound through the WAV-file sink share: the VM's command line from the
check's arguments, a run over a fresh device root whose sound lands in a fresh folder
(MIVO_AUDIO_OUT: one NNNN.wav a stream), the run with its console compared, the console lines of
a log and the sink's WAV files read back. Used by media/tests and lcdui/tests/alertsound."""
import argparse
import contextlib
import os
import struct
import subprocess
import tempfile


def add_vm_arguments(ap, timeout):
    """--emulator, --expected (the console), --timeout and the VM's command after "--"."""
    ap.add_argument("--emulator", default="")
    ap.add_argument("--expected", required=True)
    ap.add_argument("--timeout", type=int, default=timeout)
    ap.add_argument("command", nargs=argparse.REMAINDER)


def vm_command(a):
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    return [a.emulator] + command if a.emulator else command


@contextlib.contextmanager
def sink_run(prefix):
    """Yields (work, device, out, env): a fresh folder, the device root and the sink's folder in
    it, and the environment that points the VM at both."""
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        device = os.path.join(work, "device")
        out = os.path.join(work, "out")
        os.makedirs(device)
        os.makedirs(out)
        yield work, device, out, dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_AUDIO_OUT=out)


MEASURED = "measured "


def run_console(a, env, measured=None):
    """Runs the VM of the check's arguments; a failure line when its console differs from the
    expected one or it ended with a status other than 0, else None. With a list for measured,
    the console's "measured ..." lines (times taken while playing, which vary run to run) are
    moved there, their words split, before the comparison."""
    proc = subprocess.run(vm_command(a), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=a.timeout)
    log = proc.stdout.decode("utf-8", "replace").splitlines()
    console = console_lines(log)
    if measured is not None:
        measured += [l[len(MEASURED):].split() for l in console if l.startswith(MEASURED)]
        console = [l for l in console if not l.startswith(MEASURED)]
    expected = expected_lines(a.expected)
    if console == expected and proc.returncode == 0:
        return None
    return "console (status %d):\n  got: %s\n  expected: %s\n  log:\n%s" % (
        proc.returncode, "\n       ".join(console), "\n       ".join(expected), "\n".join(log[-40:]))


def console_lines(log_lines):
    """The program's console: the log's "[JAVA]" lines without the prefix."""
    return [l[len("[JAVA]"):] for l in log_lines if l.startswith("[JAVA]")]


def expected_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def parse_wav(data):
    """(channels, rate, bits, size the header names, PCM bytes) of a sink file, None when the
    bytes are not (yet) a WAV file."""
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        return None
    channels, rate = struct.unpack("<HI", data[22:28])
    bits = struct.unpack("<H", data[34:36])[0]
    size = struct.unpack("<I", data[40:44])[0]
    return channels, rate, bits, size, data[44:]


def read_wav(path):
    """(channels, rate, bits, PCM bytes) of a finished sink file; ValueError when it is not one
    or its header disagrees with its length."""
    with open(path, "rb") as f:
        wav = parse_wav(f.read())
    if wav is None:
        raise ValueError(path + ": not a WAV file")
    channels, rate, bits, size, pcm = wav
    if size != len(pcm):
        raise ValueError("%s: header says %d bytes, file has %d" % (path, size, len(pcm)))
    return channels, rate, bits, pcm
