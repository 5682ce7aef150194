#!/usr/bin/env python3
"""The push registry through the application manager: an installed suite (placed by a fixture,
domain "manufacturer", so starting by itself needs no question) registers its MIDlet push.Woken
for two server sockets and, in a second process, for an alarm; the registry starts push.Woken in
a new VM life when the driver connects from 127.0.0.1 to the port whose filter is 127.0.0.*, and
when the alarm comes due, while a connection to the port whose filter is 10.* is closed without
a start.

usage: push_suite_check.py --mivo MIVO [--emulator QEMU] --jar JAR"""
import argparse
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading

SEP = ", \\\n\t"
DATABASE = ("nextroot=2\n"
            "suite=Pusher" + SEP + SEP.join(["vendor=mivo tests", "root=s1_", "num=3", "preinstalled=N",
                                              "removable=Y", "install_time=0", "version=1.0",
                                              "domain=manufacturer"]) + "\n"
            "midlet=Register" + SEP + "class=push.Register\n"
            "midlet=Woken" + SEP + "class=push.Woken\n"
            "midlet=Alarm" + SEP + "class=push.Alarm\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run(cmd, env, on_line, timeout=300):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    console, log = [], []
    try:
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            log.append(line)
            if line.startswith("[JAVA]"):
                console.append(line[len("[JAVA]"):])
                console += on_line(line[len("[JAVA]"):])
    finally:
        proc.wait()
        timer.cancel()
    return console, proc.returncode, log


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--jar", required=True)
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
        ]
        if actual != expected:
            print("expected:\n  " + "\n  ".join(expected))
            print("actual:\n  " + "\n  ".join(actual))
            print("--- log ---\n" + "\n".join(log + log2))
            return 1
        print("ok")
        return 0
    finally:
        for s in kept:
            s.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
