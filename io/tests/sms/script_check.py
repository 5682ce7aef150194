#!/usr/bin/env python3
"""scripts/sms with WAP datagrams: `send --wap` writes one whole inbox file, `file` and `outbox`
decode datagram files (the outbox one as the VM writes it) among SMS, and a datagram over 1024
bytes is refused."""
import os
import subprocess
import sys
import tempfile

SMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "sms")


def sms(root, *args, ok=True):
    r = subprocess.run([sys.executable, SMS, "--root", root] + list(args), capture_output=True, text=True)
    if (r.returncode == 0) != ok:
        sys.exit("sms %s: status %d %s" % (" ".join(args), r.returncode, r.stderr))
    return r.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        data = bytes(range(200))  # more than one SMS holds
        name = sms(root, "send", "--wap", "--from", "+15554444", "--port", "2948", "--source-port", "9200",
                   "--hex", data.hex(), "--name", "w")[0]
        path = os.path.join(root, "sms", "inbox", name)
        with open(path) as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("time: ")]
        want = ["from: +15554444", "bearer: wdp", "port: 2948", "source-port: 9200", "data: " + data.hex()]
        if lines != want:
            failures.append("inbox file: %s" % lines)
        got = sms(root, "file", path)
        if got != ["wdp from +15554444 port 2948 from port 9200: bytes " + data.hex()]:
            failures.append("file: %s" % got)
        outbox = os.path.join(root, "sms", "outbox")
        os.makedirs(outbox)
        files = {
            "00000001-1of2.sms": "to: +1\ncoding: 8bit\nheader: 0003070201\ndata: 0102\n",
            "00000002-wdp.sms": "to: +15550003\nbearer: wdp\nport: 80\nsource-port: 0\ndata: ff\ntime: 5\n",
            "00000003-2of2.sms": "to: +1\ncoding: 8bit\nheader: 0003070202\ndata: 03\n",
        }
        for n, text in files.items():
            with open(os.path.join(outbox, n), "w") as f:
                f.write(text)
        got = sms(root, "outbox")
        if got != ["to +1: bytes 010203 (2 segments)", "wdp to +15550003 port 80 from port 0: bytes ff"]:
            failures.append("outbox: %s" % got)
        sms(root, "send", "--wap", "--from", "1", "--port", "1", "--hex", "00" * 1025, ok=False)
        if len(os.listdir(os.path.join(root, "sms", "inbox"))) != 1:
            failures.append("a refused datagram left a file")
    print("\n".join(failures) or "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
