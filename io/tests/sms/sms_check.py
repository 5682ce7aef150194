#!/usr/bin/env python3
"""Runs the SMS test MIDlet headless and plays the other phones: reads its outbox, and after each
"ready ..." line of its console drops messages into its inbox with scripts/sms (and malformed
files by hand, a WAP datagram), the message centre's number in sms/smsc. Checks the console against --expected, the outbox files (without their time
lines) against --outbox, the refusal log lines, the rejected files, and that a message for a
port nobody opened is still waiting in the inbox.

usage: sms_check.py --emulator EMU --mivo MIVO --jar JAR --expected FILE --outbox FILE
"""
import argparse
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SMS = os.path.join(HERE, "..", "..", "..", "scripts", "sms")
LONG_TEXT = "".join(chr(ord("A") + i % 26) for i in range(300))  # three segments to a port
DATAGRAM = bytes(range(150))  # more than one SMS holds

BAD_FILES = {
    "m2-badhex.sms": "from: +15556666\ncoding: 8bit\nheader: 050413890000\ndata: 0g\n",
    "m3-past-end.sms": "from: +15556666\ncoding: 8bit\nheader: 0504138900\ndata: 00\n",
    "m4-unknown.sms": "from: +15556666\ncoding: 8bit\nheader: 050413890000\ndata: 00\nsubject: hi\n",
}


def drop(root, *args):
    subprocess.run([sys.executable, SMS, "--root", root, "send"] + list(args), check=True,
                   stdout=subprocess.DEVNULL)


def act(root, step):
    if step == "ready blocking":
        drop(root, "--from", "+15559999", "--port", "5001", "--text", "hi there", "--name", "a")
        drop(root, "--from", "+15558888", "--port", "5001", "--source-port", "4000", "--text", LONG_TEXT,
             "--order", "3,1,2", "--reference", "200", "--name", "b")
    elif step == "ready listener":
        drop(root, "--from", "+15557777", "--port", "5001", "--hex", "00ff10", "--name", "c")
    elif step == "ready flood":
        for i in range(20):
            drop(root, "--from", "+15550020", "--port", "5001", "--text", "m%02d" % i, "--name", "f%02d" % i)
        drop(root, "--from", "+15550000", "--port", "5002", "--text", "go", "--name", "g")
    elif step == "ready malformed":
        drop(root, "--from", "+15556666", "--port", "5001", "--text", "first good", "--name", "m1")
        inbox = os.path.join(root, "sms", "inbox")
        for name, text in BAD_FILES.items():
            with open(os.path.join(inbox, "." + name), "w") as f:
                f.write(text)
            os.rename(os.path.join(inbox, "." + name), os.path.join(inbox, name))
        drop(root, "--from", "+15556666", "--port", "5003", "--text", "for nobody", "--name", "m5")
        drop(root, "--from", "+15556666", "--port", "5001", "--ucs2", "--text", "second \u00fc", "--name", "m6")
        drop(root, "--from", "+15550000", "--port", "5002", "--text", "go", "--name", "m7")
    elif step == "ready wap":
        drop(root, "--from", "+15553333", "--port", "5004", "--text", "sms waits", "--name", "w1")
        drop(root, "--wap", "--from", "+15554444", "--port", "5004", "--source-port", "9200", "--hex", DATAGRAM.hex(),
             "--name", "w2")
        drop(root, "--from", "+15550000", "--port", "5002", "--text", "go", "--name", "w3")


def outbox_listing(root):
    outbox = os.path.join(root, "sms", "outbox")
    lines = []
    for name in sorted(os.listdir(outbox)) if os.path.isdir(outbox) else []:
        lines.append("== " + name)
        with open(os.path.join(outbox, name)) as f:
            lines += [l.rstrip("\n") for l in f if not l.startswith("time: ")]
    return lines


def main():
    ap = argparse.ArgumentParser()
    for name in ("--emulator", "--mivo", "--jar", "--expected", "--outbox"):
        ap.add_argument(name, required=True)
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="mivo-device-")
    os.makedirs(os.path.join(root, "sms"))
    with open(os.path.join(root, "sms", "smsc"), "w") as f:
        f.write("15550100\n")  # the message centre's number, without its '+'
    env = dict(os.environ, MIVO_DEVICE_ROOT=root)
    cmd = ([a.emulator] if a.emulator else []) + [a.mivo, "-midlet", a.jar, "mivotest.SmsMIDlet"]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in proc.stdout] + [lines.put(None)], daemon=True).start()
    log, console, failures = [], [], []
    try:
        while True:
            line = lines.get(timeout=240)
            if line is None:
                break
            line = line.rstrip("\n")
            log.append(line)
            if line.startswith("[JAVA]"):
                console.append(line[len("[JAVA]"):])
                act(root, console[-1])
        proc.wait(timeout=30)
    except queue.Empty:
        proc.kill()
        failures.append("no end after 240 s")
    expected = open(a.expected, encoding="utf-8").read().splitlines()
    expected = [l.replace("@LONG@", LONG_TEXT).replace("@DATAGRAM@", " ".join(str(b) for b in DATAGRAM))
                for l in expected]
    if console != expected:
        failures.append("console differs:\n" + "\n".join(console))
    want_outbox = open(a.outbox, encoding="utf-8").read().splitlines()
    if outbox_listing(root) != want_outbox:
        failures.append("outbox differs:\n" + "\n".join(outbox_listing(root)))
    for name in BAD_FILES:
        if not any(l.startswith("sms: inbox file " + name + " refused: ") for l in log):
            failures.append("no refusal logged for " + name)
        if not os.path.exists(os.path.join(root, "sms", "rejected", name)):
            failures.append(name + " not in sms/rejected")
    waiting = sorted(os.listdir(os.path.join(root, "sms", "inbox")))
    if len(waiting) != 1 or not waiting[0].startswith("m5-"):
        failures.append("inbox left with %s, want the message for port 5003" % waiting)
    shutil.rmtree(root, ignore_errors=True)
    if failures or proc.returncode != 0:
        print("\n".join(failures))
        print("exit status %s\n--- log ---\n%s" % (proc.returncode, "\n".join(log)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
