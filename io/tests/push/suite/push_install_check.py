#!/usr/bin/env python3
"""Push registrations made by the installer, over the local over-the-air server: a suite whose
descriptor declares "MIDlet-Push-1: socket://:PORT, push.Woken, 127.0.0.*" installs, its entry is
in pushlist.txt, and a connection to PORT while another of its MIDlets (push.Idle) runs starts
push.Woken in the next VM life. A second suite declaring the same port is refused with status
"911 Push registration failure" and leaves no entry; once the first suite is removed its entry is
gone and the second installs. A suite whose domain the policy file denies the push permission is
refused with "910 Application authorization failure".

usage: push_install_check.py --mivo MIVO [--emulator QEMU] --jar JAR"""
import argparse
import os
import shutil
import socket
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "ams", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "security", "tests", "policy"))
from ota_server import OtaServer  # noqa: E402
import make_policy  # noqa: E402
from vm_console import stream_vm  # noqa: E402

JAD_TYPE = "text/vnd.sun.j2me.app-descriptor"
JAR_TYPE = "application/java-archive"
PUSHLIST = os.path.join("Windows", "appdb", "pushlist.txt")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def descriptor(server, name, jar_size, push, notify):
    lines = ["MIDlet-Name: " + name, "MIDlet-Vendor: mivo tests", "MIDlet-Version: 1.0",
             "MIDlet-Jar-URL: " + server.url("/push.jar"), "MIDlet-Jar-Size: %d" % jar_size,
             "MIDlet-Push-1: " + push, "MIDlet-Install-Notify: " + server.url(notify),
             "MicroEdition-Profile: MIDP-2.0", "MicroEdition-Configuration: CLDC-1.1"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def jar_named(src, dst, name):
    """A copy of the JAR whose manifest names the suite name (its MIDlets stay)."""
    import zipfile
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                data = data.replace(b"MIDlet-Name: Pusher", ("MIDlet-Name: " + name).encode("utf-8"))
            zout.writestr(item, data)
    with open(dst, "rb") as f:
        return f.read()


class Device:
    def __init__(self, a):
        self.a = a
        self.root = tempfile.mkdtemp(prefix="mivo-push-install-")

    def run(self, args, on_line=lambda line: [], timeout=300):
        cmd = ([self.a.emulator] if self.a.emulator else []) + [self.a.mivo] + args
        console, log, status = stream_vm(cmd, dict(os.environ, MIVO_DEVICE_ROOT=self.root), on_line, timeout)
        return console + ["exit status: %d" % status], log

    def pushlist(self):
        path = os.path.join(self.root, PUSHLIST)
        return open(path, "rb").read().decode("latin-1").splitlines() if os.path.exists(path) else []

    def put(self, path, data):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--jar", required=True)
    a = ap.parse_args()
    server = OtaServer()
    work = tempfile.mkdtemp(prefix="mivo-push-jars-")
    dev = Device(a)
    kept = []
    failures, logs = [], []

    def check(what, actual, expected, log):
        logs.extend(["--- " + what] + log)
        if actual != expected:
            failures.append("%s:\n  expected %r\n  actual   %r" % (what, expected, actual))

    try:
        port = free_port()
        push = "socket://:%d, push.Woken, 127.0.0.*" % port
        pusher = jar_named(a.jar, os.path.join(work, "pusher.jar"), "Pusher")
        other = jar_named(a.jar, os.path.join(work, "other.jar"), "Other")

        def serve(jar, name, entry, notify):
            server.reset()
            server.file("/push.jar", jar, JAR_TYPE)
            server.file("/push.jad", descriptor(server, name, len(jar), entry, notify), JAD_TYPE)

        install = ["-install", server.url("/push.jad"), "-force", "-domain", "manufacturer"]

        serve(pusher, "Pusher", push, "/notify/pusher")
        out, log = dev.run(install)
        check("install of Pusher", (out, server.reports(), dev.pushlist()),
              (["exit status: 3"], [("/notify/pusher", "900 Success")],
               ["Psocket://:%d,127.0.0.*,push.Woken,s1_,0000" % port]), log)

        def connect(line):
            if line == "Idle waits":
                kept.append(socket.create_connection(("127.0.0.1", port), timeout=60))
                return ["client: connected"]
            return []

        out, log = dev.run(["-run", "1", "-midletNum", "6"], connect)
        check("a connection to the installed push port", out,
              ["Idle waits", "client: connected", "push: starting push.Woken of s1_ for socket://:%d" % port,
               "Idle ends", "Woken, input waiting on socket://:%d" % port, "exit status: 3"], log)
        for s in kept:
            s.close()

        serve(other, "Other", push, "/notify/other")
        out, log = dev.run(install)
        check("install of Other on the same port", (out[-1:], server.reports(), dev.pushlist()),
              (["exit status: 4"], [("/notify/other", "911 Push registration failure")],
               ["Psocket://:%d,127.0.0.*,push.Woken,s1_,0000" % port]), log)

        out, log = dev.run(["-remove", "1"])
        check("removal of Pusher", (out, dev.pushlist()), (["exit status: 3"], []), log)

        serve(other, "Other", push, "/notify/other")
        out, log = dev.run(install)
        lines = dev.pushlist()
        check("install of Other once the port is free",
              (out, server.reports(), len(lines), lines[0].split(",")[:3] if lines else None),
              (["exit status: 3"], [("/notify/other", "900 Success")], 1,
               ["Psocket://:%d" % port, "127.0.0.*", "push.Woken"]), log)

        # The policy file takes the push permission away from untrusted suites.
        denied = Device(a)
        denied.put(os.path.join("Windows", "appdb", "policy.utf"),
                   make_policy.records(["X:untrusted", "\tjavax.microedition.io.PushRegistry"]))
        serve(pusher, "Pusher", push, "/notify/denied")
        out, log = denied.run(["-install", server.url("/push.jad"), "-force"])
        check("install of an untrusted suite the policy denies push",
              (out[-1:], server.reports(), denied.pushlist()),
              (["exit status: 4"], [("/notify/denied", "910 Application authorization failure")], []), log)
        shutil.rmtree(denied.root, ignore_errors=True)
    finally:
        for s in kept:
            s.close()
        shutil.rmtree(dev.root, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        print("\n".join(logs))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
