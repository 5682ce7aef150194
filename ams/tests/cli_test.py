#!/usr/bin/env python3
"""The application manager's command line through the default `mivo`, over suites placed in a
fresh device root by fixtures (a database and the suites' archives): -list and -storageNames in
their exact format, -run N headless, the command state handed across a VM restart (a suite that
runs once is removed by the next VM life), -midlet of a JAR not installed, -remove N and all, bad suite numbers, rename errors,
missing option values, and failed command-line installations: every failure ends with status 4 and its reason on stderr,
every success says what it did on stdout, and -list shows the number each command takes.

usage: cli_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR"""
import os
import sys

from ams_device import HELLO, PAST_SPLASH, DeviceRoot, check, png_pixels, run_parts, suite

DATABASE = (HELLO.replace("nextroot=1", "nextroot=2")
            + suite("Twins", "s2_", [("First", "twins.First", None), ("Second", "twins.Second", None)], version="2.1"))


class Device(DeviceRoot):
    """A device root with two suites placed by fixtures (Hello as s1_, Twins as s2_)."""

    def __init__(self, args, suites=True):
        DeviceRoot.__init__(self, args, "mivo-cli-")
        os.makedirs(self.base)
        if suites:
            self.put_database(DATABASE, [(args.hello, "s1_"), (args.twins, "s2_")])


def kilobytes(path):
    return "%dK" % ((os.path.getsize(path) + 1023) // 1024)


def listing(args):
    dev = Device(args)
    out, status, log = dev.run("-list")
    check("-list", (out, status), ([
        "[1]", "  Name: Hello", "  Vendor: mivo tests", "  Version: 1.0", "  Storage name: s1_",
        "  Commands: -run 1, -remove 1, -rename 1 NAME",
        "  Size: " + kilobytes(args.hello), "  Installed From: None", "  MIDlets:", "    [1.1] Hello",
        "[2]", "  Name: Twins", "  Vendor: mivo tests", "  Version: 2.1", "  Storage name: s2_",
        "  Commands: -run 2 [-midletNum M], -remove 2, -rename 2[.M] NAME",
        "  Size: " + kilobytes(args.twins), "  Installed From: None", "  MIDlets:", "    [2.1] First",
        "    [2.2] Second"], 3), log)
    out, status, log = dev.run("-storageNames")
    check("-storageNames", (out, status),
          (["s1_", "    [1.1] Hello", "s2_", "    [2.1] First", "    [2.2] Second"], 3), log)
    dev.close()
    dev = Device(args, suites=False)
    out, status, log = dev.run("-list")
    check("-list without suites", (out, status), (["** No MIDlet Suites installed"], 3), log)
    # Names in other scripts reach the terminal as written (UTF-8), not as '?'.
    dev.put_database("nextroot=1\n" + suite("Ελληνικά 中国象棋", "s1_", [("象棋", "hello.HelloMIDlet", None)]),
                     [(args.hello, "s1_")])
    out, status, log = dev.run("-list")
    check("-list of names in Greek and Chinese", ([l for l in out if "Name" in l or "[1.1]" in l], status),
          (["  Name: Ελληνικά 中国象棋", "    [1.1] 象棋"], 3), log)
    dev.close()


def running(args):
    dev = Device(args)
    shot = os.path.join(dev.root, "screen.png")
    out, status, log = dev.run("-run", "1", env={"MIVO_SCREEN": "176x208", "MIVO_SHOT": shot}, script=PAST_SPLASH)
    check("-run 1", (out, status), (["Hello from Hello 1.0"], 3), log)
    # Its first screen reached the headless front end: the Canvas (between the title and the
    # soft-key bars) is green from its left edge to the middle.
    width, height, rows = png_pixels(shot) if os.path.exists(shot) else (0, 0, [])
    # (The screen is 16-bit, so only the channels' emptiness and the green's weight are compared.)
    samples = [tuple(rows[y][x * 3:x * 3 + 3]) for x, y in ((0, height // 2), (width // 2, height // 2))] if rows else []
    green = [(r == 0, g >= 0x98, b == 0) for r, g, b in samples]
    check("-run 1 shows its Canvas", (width, height, green), (176, 208, [(True, True, True)] * 2), log)
    # Runs once: the next VM life (a restart in the same process, with the command state handed
    # over) removes the suite.
    out, status, log = dev.run("-run", "2", "-midletNum", "2")
    check("-run 2 -midletNum 2 of a suite that runs once", (out, status),
          (["Second of Twins runs once: Y"], 3), log)
    out, status, log = dev.run("-storageNames")
    check("the suite that ran once is removed", (out, status, "s2_suite.jar" in dev.files()),
          (["s1_", "    [1.1] Hello"], 3, False), log)
    out, status, log = dev.run("-midlet", args.hello, "hello.HelloMIDlet")
    check("-midlet JAR CLASS (not installed)", (out, status), (["Hello from Hello 1.0"], 0), log)
    out, status, said, err = dev.command("-run", "9", "-midletNum", "1")
    check("-run 9 -midletNum 1 (no such suite)", (out, status, err),
          ([], 4, ["mivo: No such suite: s9_ (-list shows the installed suites)"]), said)
    # Nobody sees the manager's "not installed" alert (no window, no script): the command says it
    # on stderr and fails instead of running for ever.
    out, status, said, err = dev.command("-run", "9", script=None)
    check("-run 9 headless, nothing to see its alert", (out, status, err),
          ([], 4, ["mivo: s9_ is not installed. (-list shows the installed suites)"]), said)
    dev.close()


def run_what_list_shows(args):
    """After a removal the list positions and the storage numbers differ: what -list shows for
    each command runs and removes the suite it names."""
    dev = Device(args)
    out, status, said, err = dev.command("-remove", "1")
    check("-remove 1 says what it removed", (status, said, err), (3, ["Removed Hello (s1_)"], []), out)
    out, status, said, err = dev.command("-list")
    commands = [l.split(": ", 1)[1] for l in out if l.startswith("  Commands: ")]
    check("-list shows the commands of the suite left", commands,
          ["-run 2 [-midletNum M], -remove 1, -rename 1[.M] NAME"], out)
    run = commands[0].split(",")[0].split(" [")[0].split() if commands else ["-run", "?"]
    out, status, said, err = dev.command(*(run + ["-midletNum", "1"]))
    check("the -run -list shows runs the suite", (out, status, err), (["First of Twins runs once: Y"], 3, []), said)
    dev.close()


def removing(args):
    dev = Device(args)
    out, status, said, err = dev.command("-remove", "9")
    check("-remove 9 of two suites", (out, status, err, len(dev.files())),
          ([], 4, ["mivo: Illegal suite number: 9 (-list shows the installed suites)"], 3), said)
    out, status, said, err = dev.command("-remove", "s7_")
    check("-remove s7_ (no such storage name)", (out, status, err),
          ([], 4, ["mivo: No such suite: s7_ (-list shows the installed suites)"]), said)
    out, status, said, err = dev.command("-remove", "1")
    check("-remove 1", (out, status, said, dev.files()), ([], 3, ["Removed Hello (s1_)"], ["s2_suite.jar", "selector.utf"]), err)
    out, status, log = dev.run("-storageNames")
    check("-remove 1 leaves the second suite first", out, ["s2_", "    [1.1] First", "    [1.2] Second"], log)
    out, status, said, err = dev.command("-remove", "all")
    check("-remove all", (out, status, said, dev.files()), ([], 3, ["Removed 1 suite"], ["selector.utf"]), err)
    dev.close()


def removing_on_full_volume(args):
    """A suite whose record stores filled the device volume can still be removed (its stores free
    the space the database needs); a removal the volume cannot take fails and keeps the suite."""
    dev = Device(args)
    env = {"MIVO_DEVICE_VOLUME_BYTES": str(64 * 1024)}
    used = sum(os.path.getsize(os.path.join(dev.base, f)) for f in dev.files())
    with open(os.path.join(dev.base, "s1__d0.db"), "wb") as f:
        f.write(b"\0" * (64 * 1024 - used))
    out, status, said, err = dev.command("-remove", "1", env=env)
    check("-remove 1 on a volume its stores filled", (out, status, said, dev.files()),
          ([], 3, ["Removed Hello (s1_)"], ["s2_suite.jar", "selector.utf"]), err)
    with open(os.path.join(dev.root, "filler.bin"), "wb") as f:
        f.write(b"\0" * (64 * 1024 - sum(os.path.getsize(os.path.join(dev.base, n)) for n in dev.files())))
    out, status, said, err = dev.command("-remove", "1", env=env)
    check("-remove 1 on a volume full of other files fails", (status, said, "Twins" in dev.database(), dev.files()),
          (4, [], True, ["s2_suite.jar", "selector.utf"]), err)
    dev.close()


def errors(args):
    dev = Device(args)
    # Each fails with status 4 and its reason on stderr, naming the path where there is one.
    cases = [
        (["-install"], "Error: command line option -install lacking mandatory argument"),
        (["-rename", "2.5", "Name"], "Illegal rename command: illegal MIDlet number 5"),
        (["-rename", "0", "Name"], "Illegal rename command: illegal suite number 0"),
        (["-rename", "7", "Name"], "Illegal rename command: specified name not found: 7"),
        (["-rename", "99", "Name"], "Illegal rename command: specified name not found: 99"),
        (["-rename", "x", "Name"], "Illegal rename command: java.lang.NumberFormatException: x"),
        (["-install", "file:////missing/suite.jad"], "cannot install file:////missing/suite.jad: no such file"),
        (["-install", "missing.jar"], "cannot install missing.jar: no such file"),
        (["-linstall", "/missing/x.jar"], "cannot install /missing/x.jar: no such file"),
        (["-install", "http://127.0.0.1:9/x.jad"], "cannot install http://127.0.0.1:9/x.jad: JAD server not found"),
        (["-installrun", "/missing/x.jad"], "cannot install /missing/x.jad: no such file"),
        (["-ginstall", "http://127.0.0.1:9/x.jad"], "cannot install http://127.0.0.1:9/x.jad: JAD server not found"),
    ]
    for vm_args, reason in cases:
        out, status, said, err = dev.command(*vm_args)
        check(" ".join(vm_args), (out, status, said, err), ([], 4, [], ["mivo: " + reason]))
    # Headless with nobody at the screen, the manager's install ends by itself with its outcome.
    out, status, said, err = dev.command("-ginstall", "http://127.0.0.1:9/x.jad", script=None)
    check("-ginstall headless", (out, status, said, err),
          ([], 4, [], ["mivo: cannot install http://127.0.0.1:9/x.jad: JAD server not found"]))
    dev.close()
    # A script that never answers the manager's install screens (its end, or a line it refuses,
    # ends the session at the question) fails the install: nothing installed, no file left.
    jar = os.path.abspath(args.hello)
    unanswered = "cannot install %s: the session ended before the installer's questions were answered; " \
        "nothing was installed" % jar
    for name, script in [("nothing", PAST_SPLASH + "until idle\n"),
                         ("a save line with a path", PAST_SPLASH + "save /tmp/shot.png\n")]:
        dev = Device(args, suites=False)
        out, status, said, err = dev.command("-ginstall", jar, script=script)
        check("-ginstall whose script answers " + name, (status, err[-1:], dev.files()),
              (4, ["mivo: " + unanswered], []), out + said + err)
        dev.close()
    # Headless, nobody can answer the manager's question about an unsigned suite: the install
    # fails with it and leaves nothing (it used to install); -force installs it.
    question = "cannot install %s: nobody can answer the installer's question: \"Hello is not signed, so where it " \
        "comes from cannot be verified. Install it anyway?\" (-force installs it)" % jar
    dev = Device(args, suites=False)
    out, status, said, err = dev.command("-ginstall", jar, script=None)
    check("-ginstall of an unsigned suite, headless", (status, err[-1:], dev.files()),
          (4, ["mivo: " + question], []), out + said + err)
    out, status, said, err = dev.command("-ginstall", jar, "-force", script=None)
    check("-ginstall -force of an unsigned suite, headless", (status, [l for l in out + said if "Installed" in l]),
          (3, ["Installed Hello (storage name s1_; -run 1 runs it)"]), out + said + err)
    dev.close()
    dev = Device(args)
    out, status, said, err = dev.command("-rename", "2.1", "Eins, \\erste")
    out2, status2, log2 = dev.run("-storageNames")
    check("-rename 2.1 to a name with a comma and a backslash", (status, said, out2),
          (3, ["Renamed First to Eins, \\erste"],
           ["s1_", "    [1.1] Hello", "s2_", "    [2.1] Eins, \\erste", "    [2.2] Second"]), err + log2)
    dev.close()
    # A descriptor without its archive is refused before the VM starts, naming both.
    dev = Device(args)
    with open(os.path.join(dev.root, "lone.jad"), "w") as f:
        f.write("MIDlet-Name: Lone\nMIDlet-Jar-URL: lone.jar\n")
    out, status, said, err = dev.command("-install", os.path.join(dev.root, "lone.jad"))
    check("-install of a .jad without its .jar", (status, len(err), "lone.jad" in "".join(err),
                                                  "lone.jar" in "".join(err)), (4, 1, True, True), said)
    dev.close()
    # A database save that cannot write its temporary file fails the command (it used to count
    # as done): the rename is refused and the database keeps the old name.
    dev = Device(args)
    os.makedirs(os.path.join(dev.base, "selector.wrt", "in-the-way"))
    out, status, said, err = dev.command("-rename", "1.1", "Other")
    out2, status2, log2 = dev.run("-storageNames")
    check("-rename when selector.wrt cannot be written",
          ([l.startswith("mivo: Command failed: java.io.IOException: cannot write ") and "selector.wrt" in l for l in err],
           status, out2[:2]), ([True], 4, ["s1_", "    [1.1] Hello"]), said + log2)
    dev.close()


def main():
    return run_parts((listing, running, run_what_list_shows, removing, removing_on_full_volume, errors), "--twins")


if __name__ == "__main__":
    sys.exit(main())
