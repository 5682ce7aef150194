#!/usr/bin/env python3
"""Runs PushCases twice over fresh device roots and compares what it prints, with the driver's own
observations, with push/expected.txt (ports chosen here appear as @GOOD@, @BAD@, @LOADED@).

- tables: the filter and line rules and a pushlist.txt laid out here: comments, a line forged
  with extra fields, an alarm of 15 digits, an unknown scheme, a line longer than any entry, a
  last line without its line end.
- session: the program registers socket://:GOOD (filter 127.0.0.*), socket://:BAD (filter 10.*)
  and an alarm 2 s ahead; when it says "listening" this driver connects to BAD (the registry must
  close the connection without a start) and to GOOD (kept; its MIDlet starts). Before that, a
  flood: FLOOD connections to BAD at once, none sending a byte; each must be closed, and the
  session goes on as before.

usage: push_check.py [--emulator EMU] [--update] -- COMMAND...
"""
import argparse
import difflib
import os
import socket
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from vm_console import stream_vm  # noqa: E402

EXPECTED = os.path.join(HERE, "expected.txt")
PUSHLIST = "Windows/appdb/pushlist.txt"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pushlist(loaded):
    lines = [
        "# a comment",
        "Psocket://:%d,*,push.Echo,suite1,0000" % loaded,
        "Psocket://:%d,*,push.Evil,suite2,0000,Palarm://,0000000000000001,push.Evil,suite2,0000" % (loaded + 1),
        "Palarm://,000000000000000,push.Echo,suite1,0000",
        "Palarm://,0000018a1b2c3d4e,push.Echo,suite1,0000",
        "P" + "x" * 600,
        "Psms://:5001,+123*,push.Echo,suite1,0001",
        "Phttp://x,*,push.Echo,suite1,0000",
        "Pshort",
        "Xsocket://:5002,*,push.Echo,suite1,0000",
        "Psocket://:5003 ,*,push.Echo,suite1,0000",
    ]
    # The last line has no line end: it was cut short and must be dropped.
    return ("\n".join(lines) + "\nPsocket://:5004,*,push.Last,suite1,0000").encode("latin-1")


def run(command, files, timeout, on_line=None):
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root:
        for path, data in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
        return stream_vm(command, dict(os.environ, MIVO_DEVICE_ROOT=root), on_line, timeout)


# Connections a peer opens at once on a filtered port: more than the listening socket's queue
# holds on many systems (128), few enough for the registry to close within the time limit.
FLOOD = 300
# Seconds a peer waits for the VM to answer: generous, since a loaded machine (a full parallel
# test run) may leave the VM under qemu without a core for long stretches; only a hang waits
# this long.
SLOW = 120


def flood(port):
    """FLOOD connections to the port at once, none sending; answers how many the other side closed."""
    conns = [socket.create_connection(("127.0.0.1", port), timeout=SLOW) for _ in range(FLOOD)]
    closed = 0
    for c in conns:
        try:
            closed += c.recv(1) == b""
        except ConnectionResetError:
            closed += 1
        except OSError:
            pass
        c.close()
    return closed


class Client:
    """Connects to the registered ports once the program listens; keeps the GOOD connection."""

    def __init__(self, good, bad):
        self.good, self.bad, self.kept = good, bad, None

    def __call__(self, line):
        if line != "listening":
            return []
        out = ["client: %d of %d connections at once to the 10.* port closed" % (flood(self.bad), FLOOD)]
        with socket.create_connection(("127.0.0.1", self.bad), timeout=SLOW) as s:
            s.settimeout(SLOW)
            try:
                out.append("client: 10.* port " + ("closed the connection" if s.recv(1) == b"" else "sent data"))
            except OSError as e:
                out.append("client: 10.* port " + ("reset the connection" if "reset" in str(e) else str(e)))
        self.kept = socket.create_connection(("127.0.0.1", self.good), timeout=SLOW)
        out.append("client: connected to the 127.0.0.* port")
        return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    vm = ([args.emulator] if args.emulator else []) + args.command
    loaded = free_port()
    names = {str(loaded): "@LOADED@", str(loaded + 1): "@LOADED+1@"}

    def session():
        # Chosen just before the run that listens on them: a port chosen earlier may be taken
        # meanwhile (another test's connection gets it as its local port).
        good, bad = free_port(), free_port()
        names.update({str(good): "@GOOD@", str(bad): "@BAD@"})
        return ["session", str(good), str(bad)], {}, Client(good, bad)

    actual = []
    for part, arguments in (("tables", lambda: (["tables"], {PUSHLIST: pushlist(loaded)}, None)),
                            ("session", session)):
        extra, files, client = arguments()
        console, log, status = run(vm + extra, files, args.timeout, client)
        if client and client.kept:
            client.kept.close()
        actual.append("== " + part)
        actual += console
        actual.append("exit status: %d" % status)
        if status != 0:
            sys.stdout.write("\n".join(log) + "\n")
    for i, line in enumerate(actual):
        for port, name in sorted(names.items(), key=lambda p: -len(p[0])):
            line = line.replace(port, name)
        actual[i] = line
    if args.update:
        with open(EXPECTED, "w") as f:
            f.write("\n".join(actual) + "\n")
        return 0
    with open(EXPECTED) as f:
        expected = f.read().splitlines()
    if expected != actual:
        sys.stdout.write("\n".join(difflib.unified_diff(expected, actual, "expected", "actual", lineterm="")) + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
