"""A virtual X server of a test's own (Xvfb picks a free display number and says which)."""
import os
import shutil
import signal
import subprocess
import sys


def start_virtual_display(*clients):
    """Starts Xvfb with a 1024x768 screen; returns its process and its display (":N"), or None
    for the display when the server did not start. Stop it with stop_virtual_display. clients:
    the X programs the test drives the display with (xdotool, xwd); without one of them, or
    without Xvfb, the test ends at once saying which package to install.

    The server keeps its state when its last client leaves (-noreset): left to itself it resets
    then, and the keys a test bound before the window connected (a loaded machine starts the
    window late) would be unbound again, the typed characters lost."""
    packages = {"Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps"}
    missing = [tool for tool in ("Xvfb",) + clients if shutil.which(tool) is None]
    if missing:
        sys.exit("this test needs %s: install Debian's %s (scripts/bootstrap installs them)" % (
            " and ".join(missing), " and ".join(packages.get(tool, tool) for tool in missing)))
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                             "-noreset"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    return xvfb, (":" + number if number else None)


def stop_virtual_display(xvfb):
    if xvfb.poll() is None:
        os.killpg(xvfb.pid, signal.SIGKILL)
    xvfb.wait()
