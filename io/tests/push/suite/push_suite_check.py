#!/usr/bin/env python3
"""The push registry through the application manager: an installed suite (placed by a fixture,
domain "manufacturer", so starting by itself needs no question) registers its MIDlet push.Woken
for two server sockets, then (each in a process of its own) for an alarm and for SMS to a port;
the registry starts push.Woken in a new VM life when the driver connects from 127.0.0.1 to the
port whose filter is 127.0.0.*, when the alarm comes due, and when an SMS from a number the
filter lets through waits in the message centre, while a connection to the port whose filter is
10.* is closed without a start and an SMS from another number is set aside. An untrusted suite's
push start is asked first (the questions answered by ask-yes.input and ask-no.input): "yes"
starts push.Woken, "no" does not.

usage: push_suite_check.py --mivo MIVO [--emulator QEMU] --jar JAR [--work DIR]"""
import argparse
import os
import shutil
import socket
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from vm_console import stream_vm  # noqa: E402

SEP = ", \\\n\t"
DATABASE = ("nextroot=3\n"
            "suite=Pusher" + SEP + SEP.join(["vendor=mivo tests", "root=s1_", "num=4", "preinstalled=N",
                                              "removable=Y", "install_time=0", "version=1.0",
                                              "domain=manufacturer"]) + "\n"
            "midlet=Register" + SEP + "class=push.Register\n"
            "midlet=Woken" + SEP + "class=push.Woken\n"
            "midlet=Alarm" + SEP + "class=push.Alarm\n"
            "midlet=SmsPush" + SEP + "class=push.SmsPush\n"
            "suite=Asker" + SEP + SEP.join(["vendor=mivo tests", "root=s2_", "num=2", "preinstalled=N",
                                             "removable=Y", "install_time=0", "version=1.0",
                                             "domain=untrusted"]) + "\n"
            "midlet=Asker" + SEP + "class=push.Asker\n"
            "midlet=Woken" + SEP + "class=push.Woken\n")
# SMS to port 5000 (16-bit port addressing, source port 0): one from a number SmsPush's filter
# "+1555*" refuses, then one it lets through.
SMS_REFUSED = "from: +447700900000\ncoding: 8bit\nheader: 050413880000\ndata: 6e6f\n"
SMS_GOOD = "from: +15550001\ncoding: gsm7\nheader: 050413880000\ndata: 77616b65207570\n"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def drop_sms(root, name, text):
    inbox = os.path.join(root, "sms", "inbox")
    os.makedirs(inbox, exist_ok=True)
    with open(os.path.join(inbox, "." + name), "w") as f:
        f.write(text)
    os.rename(os.path.join(inbox, "." + name), os.path.join(inbox, name))


def run(cmd, env, on_line, timeout=300):
    console, log, status = stream_vm(cmd, env, on_line, timeout)
    return console, status, log


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--jar", required=True)
    ap.add_argument("--work", default=os.getcwd())  # where the script's screens are saved
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="mivo-push-")
    kept = []
    try:
        base = os.path.join(root, "Windows", "appdb")
        os.makedirs(base)
        data = DATABASE.encode("utf-8")
        with open(os.path.join(base, "selector.utf"), "wb") as f:
            f.write(struct.pack(">H", len(data)) + data)
        shutil.copy(a.jar, os.path.join(base, "s1_suite.jar"))
        shutil.copy(a.jar, os.path.join(base, "s2_suite.jar"))
        env = dict(os.environ, MIVO_DEVICE_ROOT=root)
        good, bad = free_port(), free_port()
        vm = ([a.emulator] if a.emulator else []) + [a.mivo, "-Dpush.good=%d" % good, "-Dpush.bad=%d" % bad]

        def connect(line):
            if not line.startswith("registered"):
                return []
            out = []
            with socket.create_connection(("127.0.0.1", bad), timeout=60) as s:
                s.settimeout(60)
                out.append("client: 10.* port " + ("closed the connection" if s.recv(1) == b"" else "sent data"))
            kept.append(socket.create_connection(("127.0.0.1", good), timeout=60))
            out.append("client: connected to the 127.0.0.* port")
            return out

        actual = []
        console, status, log = run(vm + ["-run", "1", "-midletNum", "1"], env, connect)
        actual += console + ["exit status: %d" % status]
        console, status, log2 = run(vm + ["-run", "1", "-midletNum", "3"], env, lambda line: [])
        actual += console + ["exit status: %d" % status]

        def send_sms(line):
            if line == "registered sms":
                drop_sms(root, "p1-refused.sms", SMS_REFUSED)
                drop_sms(root, "p2-good.sms", SMS_GOOD)
            return []

        console, status, log3 = run(vm + ["-run", "1", "-midletNum", "4"], env, send_sms)
        actual += console + ["exit status: %d" % status]
        asked = []
        for answer in ("yes", "no"):
            script = dict(env, MIVO_INPUT=os.path.join(HERE, "ask-%s.input" % answer), MIVO_SECONDS="600",
                          MIVO_SHOT_DIR=a.work)
            console, status, log4 = run(vm + ["-run", "2", "-midletNum", "1"], script, lambda line: [])
            actual += console + ["exit status: %d" % status]
            asked += log4
        actual = [line.replace(str(good), "GOOD").replace(str(bad), "BAD") for line in actual]
        expected = [
            "registered 2 connections",
            "client: 10.* port closed the connection",
            "client: connected to the 127.0.0.* port",
            "push: starting push.Woken of s1_ for socket://:GOOD",
            "Register ends",
            "Woken, input waiting on socket://:GOOD",
            "exit status: 3",
            "alarm set, previous 0",
            "push: starting push.Woken of s1_ for alarm://",
            "Alarm ends",
            "Woken, input waiting on none",
            "exit status: 3",
            "registered sms",
            "push: starting push.Woken of s1_ for sms://:5000",
            "SmsPush ends",
            "Woken, input waiting on sms://:5000",
            "Woken, received \"wake up\" from sms://+15550001:0",
            "exit status: 3",
            "alarm set, previous 0",
            "push: starting push.Woken of s2_ for alarm://",
            "Asker ends",
            "Woken, input waiting on none",
            "exit status: 3",
            "alarm set, previous 0",
            "push: push.Woken of s2_ may not start by itself",
            "Asker ends",
            "exit status: 3",
        ]
        failures = []
        if actual != expected:
            failures.append("expected:\n  " + "\n  ".join(expected) + "\nactual:\n  " + "\n  ".join(actual))
        refusal = "sms: inbox file p1-refused.sms set aside: sender refused by the push filter"
        if refusal not in log3:
            failures.append("no line: " + refusal)
        if not os.path.exists(os.path.join(root, "sms", "rejected", "p1-refused.sms")):
            failures.append("the refused SMS is not in sms/rejected")
        inbox = os.path.join(root, "sms", "inbox")
        if os.path.isdir(inbox) and os.listdir(inbox):
            failures.append("left in the inbox: %s" % os.listdir(inbox))
        if failures:
            print("\n".join(failures))
            print("--- log ---\n" + "\n".join(log + log2 + log3 + asked))
            return 1
        print("ok")
        return 0
    finally:
        for s in kept:
            s.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
