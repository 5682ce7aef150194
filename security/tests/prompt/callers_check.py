#!/usr/bin/env python3
"""Permission questions asked on every kind of thread: an installed untrusted suite
(CallerAskMIDlet) saves a file from startApp, commandAction, itemStateChanged, keyPressed, a
TimerTask and a thread of its own, then from a thread and a callSerially on the event thread while
that thread's question is up, and an input script answers every question "yes"
(callers-yes.input), then, on a fresh device root, "no, this time" (callers-no.input). Each
caller's line must say the file was written (and the file must hold the caller's name) or
SecurityException (and no file); after each answer the script dumps the screen shown, which must
be the MIDlet's again (callers.expected has both runs, the dumps included). The question of each
run's first event-thread caller is kept as PICTURE.png in the work folder.

usage: callers_check.py --mivo MIVO [--emulator QEMU] --jar JAR [--work DIR]"""
import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import installed_suite  # noqa: E402

CALLERS = ["startApp", "commandAction", "itemStateChanged", "keyPressed", "TimerTask", "worker", "askingThread",
           "callSerially"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--jar", required=True)
    ap.add_argument("--work", default=os.getcwd())
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    with open(os.path.join(HERE, "callers.expected")) as f:
        expected = f.read().splitlines()
    actual, logs, files = [], [], []
    for answer in ("yes", "no"):
        root = tempfile.mkdtemp(prefix="mivo-callers-")
        try:
            installed_suite.place(root, a.jar, "Saver", "mivotest.CallerAskMIDlet")
            lines, log = installed_suite.run(a.mivo, a.emulator, root, ["-run", "1"],
                                             os.path.join(HERE, "callers-%s.input" % answer), a.work)
            actual += ["# answered %s" % answer] + lines
            logs += log
            for caller in CALLERS:
                path = os.path.join(root, caller + ".txt")
                written = os.path.exists(path) and open(path, "rb").read() == caller.encode()
                if written != (answer == "yes"):
                    files.append("%s.txt %s after %s" % (caller, "written" if written else "missing", answer))
        finally:
            shutil.rmtree(root, ignore_errors=True)
    if actual != expected or files:
        print("expected:\n  " + "\n  ".join(expected) + "\nactual:\n  " + "\n  ".join(actual))
        print("files: " + ("; ".join(files) or "as expected"))
        print("--- log ---\n" + "\n".join(logs))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
