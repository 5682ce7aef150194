#!/usr/bin/env python3
"""The application manager's own screens, headless through the default `mivo`:

- the start splash of `-run 1` (a suite placed by fixtures): text 217 without an image, the
  image "_logo_8.png" of the base directory centred, and a taller image shrunk to the screen's
  height with its proportions kept; after the splash the suite's Canvas comes forward;
- the error dialogue: a MIDlet whose startApp throws, started from the manager's list (its
  description, a manifest value wrapped onto a continuation line, read whole), shows an error
  Alert; headless, `-midlet` of a MIDlet class that does not exist ends with the "could not be
  started" text, and of one that implements an interface the device lacks names that interface
  in it;
- the task manager's screens: the end key's question (yes ends the suite), the host's system
  events (the switch screen, whose OK sends the suite to the background behind a notice until
  its OK; the background and foreground events pause and restart the suite), and the task list
  of a suite that paused itself (select starts it again, end ends it).

Goldens are compared pixel for pixel; --update writes them instead (look at them before
committing).

usage: screens_test.py --mivo MIVO [--emulator QEMU] --hello JAR --failing JAR --unsupported JAR --goldens DIR
                       [--update]"""
import argparse
import os
import sys

import ams_device
import png_file
from ams_device import FAILURES, HELLO, PAST_SPLASH, DeviceRoot, check, png_pixels


def png(width, height, pixel):
    """An 8-bit RGB PNG of pixel(x, y) -> (r, g, b)."""
    return png_file.rgb([[pixel(x, y) for x in range(width)] for y in range(height)])


def quadrants(x, y):
    """40 x 30: red, green, blue and black quarters."""
    return [(0xF8, 0, 0), (0, 0xFC, 0), (0, 0, 0xF8), (0, 0, 0)][(x >= 20) + 2 * (y >= 15)]


def stripes(x, y):
    """24 x 400: bands of 40 rows alternating blue and red, a black column at the left."""
    return (0, 0, 0) if x == 0 else (0, 0, 0xF8) if (y // 40) % 2 == 0 else (0xF8, 0, 0)


class Device(DeviceRoot):
    def __init__(self, args, logo=None):
        DeviceRoot.__init__(self, args, "mivo-screens-")
        self.put_database(HELLO, [(args.hello, "s1_")])
        if logo:
            with open(os.path.join(self.base, "_logo_8.png"), "wb") as f:
                f.write(logo)


def golden(args, actual, name, log):
    ams_device.golden(actual, os.path.join(args.goldens, name), args.update, log)


def splashes(args):
    cases = [("splash-text.png", None), ("splash-image.png", png(40, 30, quadrants)),
             ("splash-tall.png", png(24, 400, stripes))]
    for name, logo in cases:
        dev = Device(args, logo)
        shot = os.path.join(dev.root, "after.png")
        # The splash stays 1.5 s from its first paint: everything settles meanwhile (the suite's
        # MIDlet starts behind it), then the suite's screen comes forward ("until splash-ended"
        # waits for it).
        out, status, log = dev.run("-run", "1", env={"MIVO_SCREEN": "176x208", "MIVO_SHOT_DIR": dev.root},
                                   script="until idle\nsave splash.png\nuntil splash-ended\nsave after.png\n")
        check("-run 1 with " + name, (out, status), (["Hello from Hello 1.0"], 3), log)
        golden(args, os.path.join(dev.root, "splash.png"), name, log)
        width, height, rows = png_pixels(shot) if os.path.exists(shot) else (0, 0, [])
        middle = tuple(rows[height // 2][width // 2 * 3:width // 2 * 3 + 3]) if rows else ()
        check("after " + name + " the suite's Canvas", (width, height, middle[:1], middle[2:]),
              (176, 208, (0,), (0,)), log)
        dev.close()


def task_manager(args):
    dev = Device(args)
    env = {"MIVO_SCREEN": "176x208", "MIVO_SHOT_DIR": dev.root}
    # The end key (F4) asks; yes (the left soft key) ends the suite, and so the schedule (the
    # script lasts until any splash of its end is over).
    out, status, log = dev.run("-run", "1", env=env, script=PAST_SPLASH +
                               "key F4\nuntil idle\nsave end-question.png\nkey F1\nuntil splash-ended\n")
    check("the end key, then yes", (out, status), (["Hello from Hello 1.0"], 3), log)
    golden(args, os.path.join(dev.root, "end-question.png"), "end-question.png", log)
    # The switch screen: OK pauses the suite behind the background notice, whose OK restarts it
    # (startApp says hello again); then the host's background and foreground events.
    out, status, log = dev.run("-run", "1", env=env, script=PAST_SPLASH +
                               "system-event 0\nuntil idle\nsave switch.png\nkey F1\nuntil idle\n"
                               "save background.png\nkey F1\nuntil idle\n"
                               "system-event 1\nuntil idle\nsystem-event 2\nuntil idle\n")
    check("the switch screen, the background notice, background and foreground", (out, status),
          (["Hello from Hello 1.0"] * 3, 3), log)
    golden(args, os.path.join(dev.root, "switch.png"), "switch.png", log)
    golden(args, os.path.join(dev.root, "background.png"), "background.png", log)
    # A suite whose one MIDlet paused itself: the task list ("[state] class" per task, Pause and
    # End); its entry selected starts the MIDlet again (hello once more); End ends it, so the
    # entry selected after it starts nothing.
    out, status, log = dev.run("-run", "1", env=env, script=PAST_SPLASH +
                               "key 0\nuntil idle\nsave task-list.png\nkey ACTION\nuntil idle\n"
                               "key 0\nuntil idle\nkey F2\nuntil idle\nkey ACTION\nuntil idle\n")
    check("the task list: select, then end", (out, status), (["Hello from Hello 1.0"] * 2, 3), log)
    golden(args, os.path.join(dev.root, "task-list.png"), "task-list.png", log)
    dev.close()


def dialogue(args):
    # The manager's own run of a suite whose startApp throws: the error dialogue (headless runs
    # the command line asked for end instead, failing_runs_test.py).
    dev = DeviceRoot(args, "mivo-screens-")
    dev.put_database("nextroot=1\n" + ams_device.suite("Failing", "s1_", [("Failing", "failing.Failing", None)]),
                     [(args.failing, "s1_")])
    out, status, log = dev.run(env={"MIVO_SCREEN": "240x320", "MIVO_SHOT_DIR": dev.root},
                               script=PAST_SPLASH + "key RETURN\nuntil idle\nuntil splash-ended\nsave dialogue.png\n")
    check("a MIDlet whose startApp throws, started from the manager", (out, status), ([
        "Described as: stops in startApp, as its test asks",
        "Error: Failing has stopped: java.lang.RuntimeException: as asked"], 3), log)
    golden(args, os.path.join(dev.root, "dialogue.png"), "dialogue.png", log)
    dev.close()
    # Headless, the command line's -midlet ends with the reason instead (standard error).
    dev = DeviceRoot(args, "mivo-screens-")
    out, status, log = dev.run("-midlet", args.failing, "failing.Missing")
    check("a MIDlet class that does not exist", (out, status, [l for l in log if l.startswith("mivo: ")]), ([], 4, [
        "mivo: The application could not be started: java.lang.ClassNotFoundException: failing.Missing"]), log)
    out, status, log = dev.run("-midlet", args.unsupported, "unsupported.Unsupported")
    missing = "class not found: com.vendor.Listener (used in unsupported.Unsupported)"
    check("a MIDlet that implements an interface the device lacks",
          (out, status, [l for l in log if l.startswith("mivo: ")]), (["ZUVU Warning: prepare unsupported.Unsupported: " + missing], 4, [
              "mivo: The application could not be started: java.lang.NoClassDefFoundError: " + missing]), log)
    dev.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--failing", required=True)
    parser.add_argument("--unsupported", required=True)
    parser.add_argument("--goldens", required=True)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.goldens, exist_ok=True)
    splashes(args)
    task_manager(args)
    dialogue(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
