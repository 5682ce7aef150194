#!/usr/bin/env python3
"""300 messages wait in the inbox for port 5005 when SmsKeeper starts; it receives one, holds
while the receiver thread takes the others, and is killed (SIGKILL) then, twice; a third run
receives the rest. After each kill every message not yet received must still be in the inbox
and no received one; in the end each was received exactly once and the inbox is empty.

usage: keep_check.py --emulator EMU --mivo MIVO --jar JAR
"""
import argparse
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

COUNT = 300
PORT = 5005


def write_inbox(root):
    inbox = os.path.join(root, "sms", "inbox")
    os.makedirs(inbox)
    for i in range(COUNT):
        text = "m%03d" % i
        header = "0504%04x0000" % PORT
        with open(os.path.join(inbox, "k%03d.sms" % i), "w") as f:
            f.write("from: +15550005\ncoding: gsm7\nheader: %s\ndata: %s\n" % (header, text.encode().hex()))


def inbox_texts(root):
    texts = []
    inbox = os.path.join(root, "sms", "inbox")
    for name in sorted(os.listdir(inbox)):
        for line in open(os.path.join(inbox, name)):
            if line.startswith("data: "):
                texts.append(bytes.fromhex(line[6:].strip()).decode())
    return texts


def run(a, root, until):
    """Runs SmsKeeper until until(console) holds, then SIGKILL; answers the console."""
    cmd = ([a.emulator] if a.emulator else []) + [a.mivo, "-midlet", a.jar, "mivotest.SmsKeeper"]
    proc = subprocess.Popen(cmd, env=dict(os.environ, MIVO_DEVICE_ROOT=root), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace")
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in proc.stdout] + [lines.put(None)], daemon=True).start()
    console = []
    try:
        while not until(console):
            line = lines.get(timeout=240)
            if line is None:
                break
            if line.startswith("[JAVA]"):
                console.append(line[len("[JAVA]"):].rstrip("\n"))
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
    return console


def main():
    ap = argparse.ArgumentParser()
    for name in ("--emulator", "--mivo", "--jar"):
        ap.add_argument(name, required=True)
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="mivo-device-")
    write_inbox(root)
    everything = ["m%03d" % i for i in range(COUNT)]
    got, failures = [], []
    for round_ in (1, 2):
        console = run(a, root, lambda c: "holding" in c)
        got += [l[4:] for l in console if l.startswith("got ")]
        waiting = inbox_texts(root)
        if sorted(waiting + got) != everything or len(got) != round_:
            failures.append("after kill %d: received %s, inbox holds %d (want each message in one of them once)"
                            % (round_, got, len(waiting)))
    console = run(a, root, lambda c: sum(1 for l in c if l.startswith("got ")) >= COUNT - len(got))
    got += [l[4:] for l in console if l.startswith("got ")]
    if sorted(got) != everything or inbox_texts(root):
        failures.append("in the end: %d received (%d distinct), %d left in the inbox"
                        % (len(got), len(set(got)), len(inbox_texts(root))))
    shutil.rmtree(root, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
