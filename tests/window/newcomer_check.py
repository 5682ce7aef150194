#!/usr/bin/env python3
"""A newcomer's first session with ./mivo, over a fresh device root:

- ./mivo -install /abs/path/outside/game.jad installs from a folder outside the device root, and
  -list shows the suite installed from that file (the staged copies are gone);
- ./mivo -run 1 --input S --shot P runs it headless and saves its first screen;
- ./mivo -nosuchoption names the ignored argument on stderr before anything else, and says that
  the manager runs headless and how to see and stop it;
- ./mivo --window without a display ends with its one-line reason;
- the window companion users run links no sanitizer runtime (the host tree's does);
- under a virtual X server, ./mivo --window shows the manager's list in a real X window, F1 opens
  the suite, and the window's pixels (read back with xwd) are the headless pictures.

The launchers run from a copy of the tree's whose scripts/build does nothing (the build trees are
built already; a build started by a test would race the others).

usage: newcomer_check.py --root ROOT --build BUILD --jar JAR --work DIR"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from launch_scripts_check import launchers  # noqa: E402

TIMEOUT = 300
UNTIL_FIRST_SCREEN = "until splash-ended\n"
CHANNEL_TOLERANCE = 8  # RGB565 widened to 8 bits may round differently on the two roads


class Failed(Exception):
    pass


def run(cmd, env, what):
    try:
        p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failed(what + " did not end")
    return p.returncode, p.stdout, p.stderr


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


# --- pictures: PNG (the headless shots) and XWD (the X window) as rows of (r, g, b) ---

def png_pixels(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) not in ((8, 2), (8, 6)):
                raise Failed("%s: PNG of depth %d, colour type %d" % (path, depth, colour))
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def xwd_pixels(data):
    h = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order, bpp, stride, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    masks = h[14:17]
    if bpp != 32:
        raise Failed("xwd: %d bits a pixel" % bpp)
    pixels = data[header_size + 12 * ncolors:]
    fmt = "<I" if byte_order == 0 else ">I"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            (v,) = struct.unpack_from(fmt, pixels, y * stride + 4 * x)
            row.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
        rows.append(row)
    return rows


def difference(a, b):
    """None when the pictures match, else what differs."""
    if len(a) != len(b) or len(a[0]) != len(b[0]):
        return "size %dx%d against %dx%d" % (len(a[0]), len(a), len(b[0]), len(b))
    bad = [(x, y) for y in range(len(a)) for x in range(len(a[0]))
           if max(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > CHANNEL_TOLERANCE]
    return "%d pixels differ, the first at %s" % (len(bad), bad[0]) if bad else None


# --- the steps ---

def make_download(jar, folder):
    """A descriptor and its archive in a folder of their own, as a download leaves them."""
    os.makedirs(folder)
    shutil.copy(jar, os.path.join(folder, "game.jar"))
    manifest = zipfile.ZipFile(jar).read("META-INF/MANIFEST.MF").decode()
    keep = [line for line in manifest.splitlines() if line.startswith(("MIDlet-", "MicroEdition-"))]
    jad = os.path.join(folder, "game.jad")
    with open(jad, "w") as f:
        f.write("\n".join(keep + ["MIDlet-Jar-URL: game.jar", "MIDlet-Jar-Size: %d" % os.path.getsize(jar)]) + "\n")
    return jad


def install_list_run(mivo, env, jad, work, device):
    status, out, err = run([mivo, "-install", jad], env, "-install")
    if status == 4:
        raise Failed("-install %s: status %d\n%s%s" % (jad, status, out, err))
    if os.path.exists(os.path.join(device, "Temp", "install-staging")):
        raise Failed("the staged copies outlive the install")
    status, out, err = run([mivo, "-list"], env, "-list")
    for want in ("  Name: Window test", "  Installed From: file://" + os.path.realpath(jad), "    [1.1] Board"):
        if want not in [line[len("[JAVA]"):] for line in out.splitlines() if line.startswith("[JAVA]")]:
            raise Failed("-list lacks %r:\n%s%s" % (want, out, err))
    script = os.path.join(work, "first-screen.txt")
    with open(script, "w") as f:
        f.write(UNTIL_FIRST_SCREEN)
    shots = {}
    for name, args in (("suite", ["-run", "1"]), ("manager", [])):
        shot = os.path.join(work, name + "-headless.png")
        status, out, err = run([mivo] + args + ["--input", script, "--shot", shot], env, name + " headless")
        if not os.path.exists(shot):
            raise Failed("%s headless: no picture (status %d)\n%s%s" % (name, status, out, err))
        shots[name] = png_pixels(shot)
        if len({px for row in shots[name] for px in row}) < 3:
            raise Failed("%s headless: %s shows nothing" % (name, shot))
    return shots


def unknown_option_is_named(mivo, env):
    proc = subprocess.Popen([mivo, "-nosuchoption"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, start_new_session=True)
    timer = threading.Timer(TIMEOUT, stop, [proc])
    timer.start()
    try:
        first = proc.stderr.readline().rstrip("\n")
        second = proc.stderr.readline().rstrip("\n")
    finally:
        timer.cancel()
        stop(proc)
    if first != "mivo: -nosuchoption is not an option, ignored; --help prints the usage":
        raise Failed("-nosuchoption: first line on stderr %r" % first)
    if "runs headless" not in second or "./mivo --window" not in second or "Ctrl+C" not in second:
        raise Failed("-nosuchoption: the headless manager is not explained: %r" % second)


def window_needs_a_display(mivo, env):
    status, out, err = run([mivo, "--window"], env, "--window without a display")
    want = "mivo: --window cannot open a window: no display: DISPLAY and WAYLAND_DISPLAY are unset"
    lines = err.splitlines()
    if status == 0 or len(lines) != 1 or not lines[0].startswith(want):
        raise Failed("--window without a display: status %d, stderr %r" % (status, err))


def sanitizer_runtimes(binary):
    dynamic = subprocess.run(["readelf", "-d", "--dyn-syms", binary], stdout=subprocess.PIPE, text=True).stdout
    return sorted({word for word in ("libasan", "libubsan", "liblsan", "libtsan", "__asan_init", "__ubsan_handle")
                   if word in dynamic})


def companion_is_plain(build):
    users = os.path.join(build, "window", "platform", "companion", "mivo-window")
    found = sanitizer_runtimes(users)
    if found:
        raise Failed("%s links %s" % (users, ", ".join(found)))
    # The same look finds the instrumented build of the host tree, so it can see one.
    tests = os.path.join(build, "host", "platform", "companion", "mivo-window")
    cache = os.path.join(build, "host", "CMakeCache.txt")
    if os.path.exists(tests) and "MIVO_SANITIZE:BOOL=ON" in open(cache).read() and not sanitizer_runtimes(tests):
        raise Failed("no sanitizer runtime seen in %s either: the look finds nothing" % tests)


def window_shows_the_pictures(mivo, env, shots, work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(write)
    mivo_proc = None
    try:
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise Failed("Xvfb did not start")
        xenv = dict(env, DISPLAY=":" + display, SDL_AUDIODRIVER="dummy", MIVO_WINDOW_SCALE="1")
        mivo_proc = subprocess.Popen([mivo, "--window"], env=xenv, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        subprocess.run(["xdotool", "search", "--sync", "--name", "^mivo$"], env=xenv, stdout=subprocess.DEVNULL,
                       timeout=TIMEOUT)

        def window():
            # Looked up afresh: the companion may make its window again when the screen's size arrives.
            found = subprocess.run(["xdotool", "search", "--name", "^mivo$"], env=xenv, stdout=subprocess.PIPE,
                                   text=True, timeout=TIMEOUT).stdout.split()
            return found[-1] if found else None

        def capture():
            w = window()
            if w is None:
                return None
            p = subprocess.run(["xwd", "-id", w, "-silent"], env=xenv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            return xwd_pixels(p.stdout) if p.returncode == 0 and len(p.stdout) > 100 else None

        def wait_for(name):
            # The window is read back until it shows the headless picture (or the time is up).
            last = None
            deadline = threading.Event()
            timer = threading.Timer(TIMEOUT, deadline.set)
            timer.start()
            try:
                while not deadline.is_set():
                    last = capture() or last
                    if last is not None and difference(last, shots[name]) is None:
                        write_png(os.path.join(work, name + "-window.png"), last)
                        return
                    deadline.wait(0.2)
            finally:
                timer.cancel()
            if last is None:
                raise Failed("no picture of the window could be read back")
            write_png(os.path.join(work, name + "-window.png"), last)
            raise Failed("the window never showed the %s's headless picture: %s (see %s)"
                         % (name, difference(last, shots[name]), os.path.join(work, name + "-window.png")))

        wait_for("manager")
        subprocess.run(["xdotool", "windowfocus", "--sync", window()], env=xenv, timeout=TIMEOUT)
        subprocess.run(["xdotool", "key", "F1"], env=xenv, timeout=TIMEOUT)
        wait_for("suite")
    finally:
        if mivo_proc is not None:
            stop(mivo_proc)
        stop(xvfb)


def main():
    ap = argparse.ArgumentParser()
    for name in ("--root", "--build", "--jar", "--work"):
        ap.add_argument(name, required=True)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    fake = launchers(a.root, a.work)
    mivo = os.path.join(fake, "mivo")
    device = tempfile.mkdtemp(prefix="mivo-device-")
    env = dict(os.environ, MIVO_BUILD_DIR=a.build, MIVO_DEVICE_ROOT=device)
    for name in ("MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS", "MIVO_WINDOW", "MIVO_SCREEN",
                 "MIVO_WINDOW_SCALE", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    try:
        jad = make_download(a.jar, os.path.join(a.work, "Downloads"))
        shots = install_list_run(mivo, env, jad, a.work, device)
        unknown_option_is_named(mivo, env)
        window_needs_a_display(mivo, env)
        companion_is_plain(a.build)
        window_shows_the_pictures(mivo, env, shots, a.work)
    except Failed as e:
        print("FAIL: %s" % e)
        return 1
    finally:
        shutil.rmtree(device, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
