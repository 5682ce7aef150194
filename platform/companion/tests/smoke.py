#!/usr/bin/env python3
"""Drives the window companion headless (SDL's dummy video driver) from a fake VM.

usage: smoke.py --window MIVO_WINDOW

The test plays the VM's end of the socket: it greets the companion, sends frames, answers its
IDLE_REQUESTs and records what it sends. The companion plays a script of keys, a character, pen
strokes and a wait (announced in its HELLO_BACK, reported as WAITED once over), saves the screen as received and its scaled window, sees the screen rotate and is
closed. Then each malformed VM message of a table must end the companion with status 1 and its
reason, without a crash; and a socket another user listens on is left at once (run as root).
"""
import argparse
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "pictures"))
from png_file import read_rgb  # noqa: E402

MAGIC = 0x5756494D
VERSION = 5
HELLO, FRAME, SIZE, IDLE, PCM, TITLE = 1, 2, 3, 4, 5, 6
HELLO_BACK, KEY, CHAR, PEN, IDLE_REQUEST, CLOSE, ROTATE, WAITED = 16, 17, 18, 19, 20, 21, 22, 23
INSTALL = 25
SCRIPTED = 1  # HELLO_BACK's flag: the companion plays a script and reports its waits


def message(kind, words, tail=b"", reserved=0):
    payload = struct.pack("<%dI" % len(words), *words) + tail
    return struct.pack("<HHI", kind, reserved, len(payload)) + payload


def frame(x, y, w, h, pixels):
    return message(FRAME, [x, y, w, h], struct.pack("<%dH" % len(pixels), *pixels))


class Peer:
    def __init__(self, conn):
        self.conn = conn
        self.buf = b""

    def read(self):
        """(type, words) of the next message, None when the companion closed."""
        while True:
            if len(self.buf) >= 8:
                kind, _, length = struct.unpack("<HHI", self.buf[:8])
                if len(self.buf) >= 8 + length:
                    body = self.buf[8:8 + length]
                    self.buf = self.buf[8 + length:]
                    if kind == INSTALL:
                        return kind, body.decode()  # the path, no words
                    return kind, list(struct.unpack("<%dI" % (length // 4), body))
            data = self.conn.recv(65536)
            if not data:
                return None
            self.buf += data


def png_pixels(path):
    """(width, height, [RGB565 values]) of an 8-bit RGB PNG."""
    width, height, rows = read_rgb(path)
    return width, height, [(r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                           for row in rows for r, g, b in zip(row[0::3], row[1::3], row[2::3])]


def scaled(pixels, width, factor):
    out = []
    for y in range(len(pixels) // width):
        row = [p for p in pixels[y * width:(y + 1) * width] for _ in range(factor)]
        out.extend(row * factor)
    return out


def start(window, work, script=None, audio="dummy"):
    path = os.path.join(work, "link")
    if os.path.exists(path):
        os.remove(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    server.settimeout(60)
    cmd = [window, "--socket", path, "--scale", "2", "--shot-dir", work]
    if script:
        script_path = os.path.join(work, "script.txt")
        open(script_path, "w").write(script)
        cmd += ["--script", script_path]
    # The log switch on: the companion says at its end how much sound it played.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER=audio, MIVO_LOG="1")
    if audio == "alsa":
        env["AUDIODEV"] = "mivo-no-such-device"  # no machine has it: the sound library fails
    proc = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, text=True)
    conn, _ = server.accept()
    conn.settimeout(60)
    server.close()
    peer = Peer(conn)
    hello = peer.read()
    if hello != (HELLO_BACK, [MAGIC, VERSION, SCRIPTED if script else 0]):
        raise AssertionError("first message %r, expected HELLO_BACK" % (hello,))
    return proc, peer


SCRIPT = """\
# the screen as first sent, then the keys, a character and a stroke
until idle
save first.png
save-window first-x2.png
key 5
key F8
key-down UP
key-up UP
char U+00E9
pen-down 1 2
wait 20
pen-move 3 2
pen-up 5 3
rotate 90
until splash-ended
save rotated.png
drop Game.JAD
drop notes.txt
drop WORK/Other.jar
close
"""

EXPECTED_INPUT = [
    (KEY, [0x35, 1]), (KEY, [0x35, 0]), (KEY, [0x77, 1]), (KEY, [0x77, 0]), (KEY, [0x26, 1]), (KEY, [0x26, 0]),
    (CHAR, [0xE9]), (PEN, [1, 1, 2]), (WAITED, [20]), (PEN, [0, 3, 2]), (PEN, [2, 5, 3]), (ROTATE, [90]),
    # Files dropped on the window: a suite's descriptor or archive by its absolute path, nothing
    # for another file.
    (INSTALL, "CWD/Game.JAD"), (INSTALL, "WORK/Other.jar"),
]


def session(window, work):
    """The whole road: frames in, input out, rotation, close. A list of failures."""
    failures = []
    proc, peer = start(window, work, SCRIPT.replace("WORK", work))
    expected_input = [(k, v.replace("CWD", os.getcwd()).replace("WORK", work) if k == INSTALL else v)
                      for k, v in EXPECTED_INPUT]
    w, h = 6, 4
    first = [(i * 2731) & 0xFFFF for i in range(w * h)]
    patch = [0xF800, 0x07E0, 0x001F, 0xFFFF]
    peer.conn.sendall(message(HELLO, [MAGIC, VERSION, w, h]) + frame(0, 0, w, h, first))
    peer.conn.sendall(frame(1, 1, 2, 2, patch) + message(PCM, [8000, 1, 8], b"\x80" * 16)
                      + message(TITLE, [], "Jeu \u00e9".encode()))
    expected_first = list(first)
    for i, p in enumerate(patch):
        expected_first[(1 + i // 2) * w + 1 + i % 2] = p
    rotated = [(0x1234 + 97 * i) & 0xFFFF for i in range(h * w)]
    got = []
    while True:
        m = peer.read()
        if m is None:
            failures.append("the companion closed the connection before CLOSE")
            break
        kind, words = m
        if kind == IDLE_REQUEST and words == [1, 0]:
            peer.conn.sendall(message(IDLE, [1, 1]))
        elif kind == IDLE_REQUEST and words == [2, 1]:
            # The screen turned (ROTATE): the new size, then its pixels, then the answer.
            peer.conn.sendall(message(SIZE, [h, w]) + frame(0, 0, h, w, rotated) + message(IDLE, [2, 1]))
        elif kind == CLOSE:
            break
        else:
            got.append((kind, words))
    if got != expected_input:
        failures.append("input %r, expected %r" % (got, expected_input))
    peer.conn.close()  # the VM ends: the companion must end with status 0
    status = proc.wait(timeout=60)
    err = proc.stderr.read()
    if status != 0:
        failures.append("status %d after the VM ended: %s" % (status, err))
    # The PCM message played on SDL's dummy audio device.
    if "played 16 bytes of sound" not in err:
        failures.append("the sound was not played: %s" % err)
    if "notes.txt is no .jad or .jar; nothing to install" not in err:
        failures.append("the dropped notes.txt was not named: %s" % err)
    checks = [("first.png", w, h, expected_first), ("first-x2.png", 2 * w, 2 * h, scaled(expected_first, w, 2)),
              ("rotated.png", h, w, rotated)]
    for name, ew, eh, pixels in checks:
        path = os.path.join(work, name)
        if not os.path.exists(path):
            failures.append(name + " was not saved")
            continue
        if png_pixels(path) != (ew, eh, pixels):
            failures.append("%s: pixels differ from those sent" % name)
    return failures


def quiet_without_sound(window, work):
    """Without a sound device the companion says so in one line: the sound library's own attempts
    (several lines of ALSA's on such a machine) stay off the terminal."""
    proc, peer = start(window, work, audio="alsa")
    peer.conn.sendall(HELLO_OK + message(PCM, [8000, 1, 8], b"\x80" * 16) + message(PCM, [11025, 1, 8], b"\x80" * 16))
    peer.conn.close()
    status = proc.wait(timeout=60)
    lines = proc.stderr.read().splitlines()
    if status != 0 or len(lines) != 1 or not lines[0].startswith("mivo-window: no sound: "):
        return ["without a sound device: status %d, stderr %r" % (status, lines)]
    return []


HELLO_OK = message(HELLO, [MAGIC, VERSION, 6, 4]) + frame(0, 0, 6, 4, [0] * 24)
REFUSALS = [
    ("another version", message(HELLO, [MAGIC, 3, 6, 4]), "the VM speaks protocol version 3"),
    ("frame outside the screen", HELLO_OK + frame(5, 0, 2, 1, [1, 2]), "outside the screen"),
    ("unknown type", HELLO_OK + message(99, []), "unexpected message type 99"),
    ("companion's own type", HELLO_OK + message(KEY, [1, 1]), "unexpected message KEY"),
    ("reserved field", HELLO_OK + message(SIZE, [4, 4], reserved=3), "reserved field 3"),
    ("second hello", HELLO_OK + message(HELLO, [MAGIC, VERSION, 6, 4]), "a second HELLO"),
    ("size of nothing", HELLO_OK + message(SIZE, [0, 5]), "SIZE 0x5"),
    ("frame whose tail is short", HELLO_OK + message(FRAME, [0, 0, 2, 2], b"\0" * 6), "FRAME of 22 bytes"),
    ("screen too large", message(HELLO, [MAGIC, VERSION, 4096, 4]), "the VM's screen is 4096x4"),
]


def refusals(window, work):
    failures = []
    for name, data, reason in REFUSALS:
        proc, peer = start(window, work)
        peer.conn.sendall(data)
        try:
            status = proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            failures.append("%s: the companion did not end" % name)
            continue
        err = proc.stderr.read()
        peer.conn.close()
        if status != 1 or reason not in err or "Sanitizer" in err:
            failures.append("%s: status %d, stderr %r (expected status 1 and %r)" % (name, status, err, reason))
    return failures


def another_users_socket(window):
    """A socket another user listens on, in a folder both may write: the companion leaves at once
    (status 1, the reason) and sends nothing, not even HELLO_BACK. Only root can listen as another
    user; other runs skip the case."""
    if os.geteuid() != 0:
        return []
    shared = tempfile.mkdtemp(prefix="mivo-shared-")
    try:
        os.chmod(shared, 0o1777)
        path = os.path.join(shared, "link")
        ready_r, ready_w = os.pipe()
        pid = os.fork()
        if pid == 0:
            try:
                os.setgid(65534)
                os.setuid(65534)
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.bind(path)
                server.listen(1)
                server.settimeout(60)
                os.write(ready_w, b"L")
                conn, _ = server.accept()
                conn.settimeout(60)
                os.write(ready_w, b"%d" % len(conn.recv(64)))
            finally:
                os._exit(0)
        os.read(ready_r, 1)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.run([window, "--socket", path], env=env, capture_output=True, text=True, timeout=60)
        received = os.read(ready_r, 16)
        os.waitpid(pid, 0)
        if proc.returncode != 1 or "another user's socket" not in proc.stderr or received != b"0":
            return ["another user's socket: status %d, stderr %r, %r bytes sent to it"
                    % (proc.returncode, proc.stderr, received)]
        return []
    finally:
        shutil.rmtree(shared, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--window", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="mivo-window-") as work:
        failures = session(a.window, work) + refusals(a.window, work) + quiet_without_sound(a.window, work)
    failures += another_users_socket(a.window)
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
