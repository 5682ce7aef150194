#!/usr/bin/env python3
"""The host's run states through the application manager, headless through the default `mivo`
running a MIDlet of a JAR (`-midlet`):

- the main window deactivated pauses the MIDlet (pauseApp) and activated again starts it
  (startApp), through the host's run-state requests;
- the host's exit request destroys the running MIDlet and ends the process; script lines after
  it are ignored;
- a MIDlet whose destroyApp never returns still lets the host's exit request end the process
  (the host stops the VM after its grace).

usage: run_state_test.py --mivo MIVO [--emulator QEMU] --pauser JAR"""
import argparse
import sys

from ams_device import FAILURES, PAST_SPLASH, DeviceRoot, check

STOPPED_BY_HOST = "mivo: the VM did not end within 5 s of the host's exit request; it is stopped"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--pauser", required=True)
    args = parser.parse_args()
    dev = DeviceRoot(args)
    pauser = ["pauser.Pauser " + m for m in ("startApp", "pauseApp", "startApp", "destroyApp")]
    out, status, log = dev.run("-midlet", args.pauser, "pauser.Pauser",
                               script=PAST_SPLASH + "deactivate\nuntil idle\nactivate\nuntil idle\n")
    check("deactivated, activated, then the end of the session", (out, status), (pauser, 0), log)
    out, status, log = dev.run("-midlet", args.pauser, "pauser.Pauser",
                               script=PAST_SPLASH + "deactivate\nuntil idle\nhost-exit\n")
    check("the host's exit request while paused", (out, status, STOPPED_BY_HOST in log),
          (pauser[:2] + pauser[3:], 0, False), log)
    # Lines after the end are ignored (the rotation would wait on the ended front end's window).
    out, status, log = dev.run("-midlet", args.pauser, "pauser.Pauser",
                               script=PAST_SPLASH + "host-exit\nwait 20000\nrotate 90\nkey 5\nrotate 0\n")
    check("script lines after the host's exit request", (out, status), (pauser[:1] + pauser[3:], 0), log)
    out, status, log = dev.run("-midlet", args.pauser, "pauser.Stubborn", script=PAST_SPLASH + "host-exit\n")
    check("the host's exit request, destroyApp never returns",
          (out, status, STOPPED_BY_HOST in log),
          (["pauser.Stubborn startApp", "pauser.Stubborn destroyApp"], 3, True), log)
    dev.close()
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
