#!/usr/bin/env python3
"""MIDlets' lives in the shapes real ones take (midlets/lives), headless through the default
`mivo`, each case on two roads: the JAR run as it is (`-midlet`, untrusted through
com.mivo.ams.midletDomain) and the suite installed, untrusted (`-run 1` over a placed suite
database). A case is a MIDlet class, an input script and what must come of it: the console lines
(the MIDlet's own, the screens dumped, and with MIVO_LOG=1 the "Uncaught exception" reports
reduced to their first two lines), the exit status (0 for -midlet, 3 for -run), the files the
MIDlet's permission questions let it write, and no forced stop by the host.

- Permission questions from pauseApp while its Display is behind the screen (the VM sent to the
  background as by a call, the manager's switch screen, the main window deactivated): the task
  manager shows the question once the VM is in front again, answered yes and no, and the
  MIDlet's screen comes back; from a thread of a paused MIDlet: shown in front at once; from
  destroyApp during the user's end and the host's exit: refused unasked, the MIDlet ends at once.
  The questions name the suite (MIDlet-Name) on both roads.
- setCurrentItem while a question is held in front: after the answer the item's Form comes with
  that item focused, not its first.
- An exception escaping each kind of callback leaves one report in the log and the MIDlet goes
  on; without the log switch, none reaches the console.
- The MIDlet ending itself in its constructor and in startApp, pausing itself and asking to be
  started again, setting a screen while paused, destroyApp(true) throwing, alert chains.
- A startApp or pauseApp that never returns: the host's exit still calls destroyApp and ends the
  run by itself; a paint that never returns: the user's end does, and so it does while a thread
  of the MIDlet keeps the heap full, while startApp recurses through throws for good (its other
  threads run beside it), while destroyApp itself never returns and after commands whose
  equals never returns were added.

usage: midlet_lives_test.py --mivo MIVO [--emulator QEMU] --lives JAR [--only TEXT]"""
import argparse
import os
import sys

from ams_device import FAILURES, DeviceRoot, check, suite

STOPPED_BY_HOST = "mivo: the VM did not end within 5 s of the host's exit request; it is stopped"
START = "until splash-ended\n"
SHOWN = "wait 1000\nuntil idle\ndump screen\nuntil idle\n"  # the MIDlet's screen, back after the question
# The question's yes side has one answer, taken at once; no is a list whose first row is
# "no, this time", confirmed with the left soft key.
YES = "key F1\nuntil idle\n"
NO = "key F2\nuntil idle\ndump screen\nkey F1\nuntil idle\n"
END = "key F4\nuntil idle\nkey F1\nuntil idle\n"  # the end key, and yes to the end question


def reduced(lines):
    """The console as the cases expect it: a dumped screen as its class, title, label and any
    ticker; an uncaught-exception report as its heading joined with the exception's line, its
    frames left out."""
    out = []
    for line in lines:
        if line.startswith("\t") or line.startswith("  ") and not line.startswith(("  title = ", "  label = ", "  ticker = ")) \
                or line == "  ticker = null":
            continue
        if out and out[-1].startswith("Uncaught exception in ") and out[-1].endswith(":"):
            out[-1] += " " + line
        else:
            out.append(line)
    return out


def form(title):
    return ["javax.microedition.lcdui.Form", "  title = " + title]


QUESTION = form("Writing personal data")


def no_rows(what):
    """The "no" side of a question of the Lives suite writing /Root/WHAT.txt: its ticker names the suite."""
    return ["javax.microedition.lcdui.List", "  title = Writing personal data",
            "  ticker = The application Lives is not signed. Writing personal data: may it change /Root/%s.txt?" % what]


class Case:
    def __init__(self, name, cls, script, expected, files=(), log=False):
        self.name, self.cls, self.script, self.expected = name, cls, script, expected
        self.files, self.log = list(files), log


def pause_cases():
    """pauseApp's question on each road behind the screen, answered yes and no."""
    cases = []
    roads = [
        ("the VM to the background (a call) and back", [],
         "system-event 1\nuntil idle\nsystem-event 2\nuntil idle\n"),
        ("the main window deactivated and activated", [], "deactivate\nuntil idle\nactivate\nuntil idle\n"),
        # The switch screen's OK leaves the MIDlets paused behind the background notice; its OK
        # brings them back.
        ("the manager's switch screen, then back", form("Information"),
         "system-event 0\nuntil idle\nkey F1\nuntil idle\ndump screen\nkey F1\nuntil idle\n"),
    ]
    for how, before, script in roads:
        for answer, keys, result, rows in (("yes", YES, "written", []), ("no", NO, "SecurityException",
                                                                            no_rows("pauseApp"))):
            cases.append(Case("pauseApp asks, %s, answered %s" % (how, answer), "lives.PauseAsk",
                              START + script + "dump screen\n" + keys + SHOWN + END,
                              ["startApp", "pauseApp"] + before + QUESTION + rows
                              + ["pauseApp: " + result, "startApp"] + form("Lives") + ["destroyApp true"],
                              files=["pauseApp"] if answer == "yes" else []))
    return cases


THROWER_KEYS = START + "".join("key %d\nwait 300\nuntil idle\n" % k for k in range(1, 7)) + \
    "char 7\nuntil idle\nkey F1\nuntil idle\nkey F2\nuntil idle\n"
THROWER = [("paint", "RuntimeException: paint"), ("keyPressed 1", None), ("paint after 1", "NullPointerException"),
           ("keyPressed 2", "ArrayIndexOutOfBoundsException: keyPressed"), ("keyPressed 3", None),
           ("TimerTask", "RuntimeException: TimerTask"), ("keyPressed 4", None),
           ("Thread.run", "RuntimeException: Thread.run"), ("keyPressed 5", None),
           ("callSerially", "RuntimeException: callSerially"), ("keyPressed 6", None),
           ("itemStateChanged", "RuntimeException: itemStateChanged"),
           ("commandAction Go", "IllegalStateException: commandAction"), ("commandAction Done", None), ("alive", None)]


def thrower(logged):
    out = []
    for line, failure in THROWER:
        out.append(line)
        if failure and logged:
            where = "a thread's run" if line in ("TimerTask", "Thread.run") else "a MIDlet callback"
            out.append("Uncaught exception in %s: java.lang.%s" % (where, failure))
    return out


CASES = pause_cases() + [
    Case("a thread of a paused MIDlet asks", "lives.PausedAsk",
         START + "wait 500\nuntil idle\ndump screen\n" + YES + SHOWN + "key RETURN\nwait 500\nuntil idle\n" + END,
         ["startApp 1"] + QUESTION + ["pausedThread: written", "javax.microedition.lcdui.List",
                                      "  title = Running applications", "startApp 2", "destroyApp true"],
         files=["pausedThread"]),
    Case("destroyApp asks during the user's end", "lives.DestroyAsk", START + END,
         ["startApp", "destroyApp true", "destroyApp: SecurityException"]),
    Case("destroyApp asks during the host's exit", "lives.DestroyAsk", START + "host-exit\n",
         ["startApp", "destroyApp true", "destroyApp: SecurityException"]),
    Case("setCurrentItem behind a question", "lives.ItemFocus",
         START + "wait 500\nuntil idle\ndump screen\n" + YES + "wait 1000\nuntil idle\ndump screen\ndump item\nuntil idle\n" + END,
         ["setCurrentItem asked"] + QUESTION + ["worker: written"] + form("Long")
         + ["javax.microedition.lcdui.TextField", "  label = Target"], files=["worker"]),
    # Every kind of callback throws once and the MIDlet goes on to its end; with the log switch
    # each leaves one report, without it the console is the MIDlet's alone.
    Case("exceptions of every callback, logged", "lives.Thrower", THROWER_KEYS, thrower(True), log=True),
    Case("exceptions of every callback, not logged", "lives.Thrower", THROWER_KEYS, thrower(False)),
    Case("notifyDestroyed in the constructor", "lives.EndsInConstructor", START, ["constructor"]),
    Case("notifyDestroyed in startApp", "lives.EndsInStart", START, ["startApp", "after notifyDestroyed"]),
    Case("setCurrent while paused, then picked in the task list", "lives.PausedSetCurrent",
         START + "wait 500\nuntil idle\ndump screen\nuntil idle\nkey RETURN\nwait 500\nuntil idle\ndump screen\n"
         "until idle\n" + END,
         ["startApp 1", "set while paused", "javax.microedition.lcdui.List", "  title = Running applications",
          "startApp 2", "current: Set while paused"] + form("Set while paused") + ["destroyApp true"]),
    Case("notifyPaused and resumeRequest from a thread", "lives.PauseResume", START + "wait 1000\nuntil idle\n",
         ["startApp 1", "notifyPaused", "resumeRequest", "startApp 2", "shown: Paused once"]),
    Case("destroyApp(true) throws MIDletStateChangeException", "lives.DestroyThrows", START + END,
         ["startApp", "destroyApp true"]),
    Case("destroyApp(true) throws RuntimeException", "lives.DestroyThrowsRuntime", START + END,
         ["startApp", "destroyApp true"]),
    # A startApp or pauseApp that never returns holds back no end: the host's exit still reaches
    # destroyApp beside the waiting call and ends the run.
    Case("the host's exit while startApp never returns", "lives.StuckInStart", "wait 1000\nuntil idle\nhost-exit\n",
         ["startApp", "destroyApp true"]),
    Case("the host's exit while pauseApp never returns", "lives.StuckInPause",
         START + "deactivate\nuntil idle\nhost-exit\n", ["startApp", "pauseApp", "destroyApp true"]),
    # The same for paint: the user's end (the end key, yes) still ends the MIDlet.
    Case("the user's end while paint never returns", "lives.StuckInPaint", START + END,
         ["startApp", "paint", "destroyApp true"]),
    # A startApp in recursion that only throws and catches (no loop, no return: the throws are
    # its yield points) leaves the other threads running, and the user's end ends it.
    Case("the user's end while startApp recurses through throws for good", "lives.ThrowsInStart",
         "wait 3000\n" + END, ["startApp", "destroyApp true, ticked beside it: true"]),
    # A destroyApp that never returns holds the user's end for its grace only: the task ends
    # without it and the run ends by itself.
    Case("the user's end while destroyApp never returns", "lives.EndlessDestroy", START + END,
         ["startApp", "destroyApp true"]),
    # Commands whose equals never returns: compared by reference, never by equals under the
    # user interface's lock (which held every screen, the end question's too, for good).
    Case("the user's end after adding commands whose equals never returns", "lives.CommandEquals", START + END,
         ["startApp", "commands added", "destroyApp true"]),
    # A MIDlet whose thread keeps the heap full (never idle, hence waits): the end key finds no
    # room for its question and ends the MIDlet unasked, destroyApp called on a worker the end's
    # reserve of heap made; the run ends by itself.
    Case("the user's end while the heap is kept full", "lives.HeapHog",
         "wait 6000\nkey F4\nwait 3000\nkey F1\nwait 3000\n", ["startApp", "full", "destroyApp true"]),
    Case("alerts chained", "lives.AlertChain", START + "dump screen\nkey F1\nuntil idle\ndump screen\nkey F1\n"
         "until idle\n",
         ["alert next: IllegalArgumentException", "current: First", "javax.microedition.lcdui.Alert",
          "  title = First"] + form("After the alert") + ["commandAction Done on After the alert"]),
]


def run_case(args, case, road):
    """(reduced console, exit status, files written, whether the host had to stop the VM, log)."""
    dev = DeviceRoot(args, prefix="mivo-lives-")
    try:
        env = {"MIVO_LOG": "1"} if case.log else {}
        if road == "installed":
            dev.put_database("nextroot=2\n" + suite("Lives", "s1_", [("Lives", case.cls, None)], ["domain=untrusted"]),
                             [(args.lives, "s1_")])
            vm_args = ["-run", "1"]
        else:
            vm_args = ["-D%s=untrusted" % "com.mivo.ams.midletDomain", "-midlet", args.lives, case.cls]
        out, status, log = dev.run(*vm_args, script=case.script, env=env)
        written = sorted(f[:-4] for f in os.listdir(dev.root) if f.endswith(".txt"))
        return reduced(out), status, written, STOPPED_BY_HOST in log, log
    finally:
        dev.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--lives", required=True)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    for case in CASES:
        if args.only not in case.name:
            continue
        for road, status in (("jar", 0), ("installed", 3)):
            out, actual_status, written, stopped, log = run_case(args, case, road)
            check("%s (%s)" % (case.name, road), (out, actual_status, written, stopped),
                  (case.expected, status, case.files, False), log)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
