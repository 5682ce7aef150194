#!/usr/bin/env python3
"""A newcomer's first session with ./mivo, over a fresh device root:

- ./mivo -install /abs/path/outside/game.jad installs from a folder outside the device root, and
  -list shows the suite installed from that file (the staged copies are gone);
- ./mivo -run 1 --input S --shot P runs it headless and saves its first screen;
- ./mivo -list on a built tree: its wall time is printed (for the log; times are never asserted);
- a headless ./mivo -run 99 ends with status 4 and its reason on stderr (nobody sees the alert);
- two suites installed, -remove 1 removes the first in the list, and the -run of the -list's
  "Commands:" line of the one left starts it (its first screen is the suite's);
- ./mivo --help names every command and setting README.md shows;
- ./mivo -nosuchoption names the ignored argument on stderr before anything else, and says that
  the manager runs headless and how to see and stop it;
- ./mivo --window without a display ends with its one-line reason;
- the window companion users run links no sanitizer runtime (the host tree's does);
- the README's headless example, scripts/run-midlet --shot first.png Game.jar, ends by itself
  with the game's first screen;
- two suites run by scripts/run-midlet over one device root keep their record stores apart;
- under a virtual X server of 1024x768, ./mivo --window with MIVO_WINDOW_SCALE=3 (too tall for
  it) opens at scale 2 and says so; the manager's list shows in a real X window titled "mivo", F1
  opens the suite and the title becomes its name, and the window's pixels (read back with xwd)
  are the headless pictures doubled, pixel for pixel;
- a second ./mivo -ginstall HOST_PATH beside the window says it handed the file over and ends with
  status 3; the manager in the window asks the installer's questions (folder, unsigned, start
  now?) and its list then shows both suites, as the manager headless shows them;
- another window taking the focus, or the window unmapped (as a window manager minimises it),
  pauses the MIDlet, and the focus back or the window mapped again starts it again;
- the window resized to another shape keeps the screen's aspect (centred, black bars), and a
  click lands on the screen pixel under it; Ctrl+R then turns the phone at the scale the window
  was resized to, turn after turn;
- the window's news goes to stderr, standard output holds the game's console alone.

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
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
from launch_scripts_check import launchers  # noqa: E402
from png_file import read_rgb, write_rgb  # noqa: E402
from virtual_display import start_virtual_display, stop_virtual_display  # noqa: E402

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
    """The rows of (r, g, b) pixels of an 8-bit RGB or RGBA PNG."""
    try:
        width, _, rows = read_rgb(path)
    except ValueError as e:
        raise Failed(str(e))
    return [[tuple(row[3 * x:3 * x + 3]) for x in range(width)] for row in rows]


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


def doubled(rows):
    return [[px for px in row for _ in range(2)] for row in rows for _ in range(2)]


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


def list_is_quick(mivo, env):
    """./mivo -list on a built tree: its wall time is printed for the log (a user waits for it)."""
    run([mivo, "-list"], env, "-list")  # the launchers' first call checks the tree once
    start = time.time()
    status, out, err = run([mivo, "-list"], env, "-list")
    print("./mivo -list took %.2f s on a built tree" % (time.time() - start))
    if status != 3 or "[JAVA]  Name: Window test" not in out.splitlines():
        raise Failed("-list: status %d\n%s%s" % (status, out, err))


def missing_suite_fails(mivo, env):
    """A headless -run of a suite that is not there ends at once (nobody would see its alert),
    with status 4 and the reason on stderr."""
    status, out, err = run([mivo, "-run", "99"], env, "-run 99 headless")
    if status != 4 or "mivo: s99_ is not installed" not in err:
        raise Failed("-run 99 headless: status %d\n%s%s" % (status, out, err))


def commands_of(listing):
    """The -list's suites, each as (name, its Commands: line)."""
    lines = [line[len("[JAVA]"):] for line in listing.splitlines() if line.startswith("[JAVA]")]
    names = [line.split(": ", 1)[1] for line in lines if line.startswith("  Name: ")]
    commands = [line.split(": ", 1)[1] for line in lines if line.startswith("  Commands: ")]
    return list(zip(names, commands))


def remove_then_run_what_list_shows(mivo, env, jad, other, work, shots):
    """Two suites installed, the first removed by its number in the list: the -run the list shows
    for the one left starts it (its first screen saved). On the way, the manager's list with both
    suites is pictured for the window to match."""
    device = tempfile.mkdtemp(prefix="mivo-device-")
    env = dict(env, MIVO_DEVICE_ROOT=device)
    try:
        for path, said in ((jad, "Installed Window test (storage name s1_; -run 1 runs it)"),
                           (other, "Installed Other board (storage name s2_; -run 2 runs it)")):
            status, out, err = run([mivo, "-install", path], env, "-install " + path)
            if status != 3 or out.splitlines() != [said]:
                raise Failed("-install %s: status %d, not %r\n%s%s" % (path, status, said, out, err))
        both = os.path.join(work, "two-suites-headless.png")
        run([mivo, "--input", os.path.join(work, "first-screen.txt"), "--shot", both], env, "the manager headless")
        shots["both"] = png_pixels(both)
        if difference(shots["both"], shots["manager"]) is None:
            raise Failed("the manager's list with two suites looks as with one (%s)" % both)
        status, out, err = run([mivo, "-list"], env, "-list")
        first = commands_of(out)[0][0] if commands_of(out) else None
        status, out, err = run([mivo, "-remove", "1"], env, "-remove 1")
        if status != 3 or out.splitlines() != ["Removed %s (s1_)" % first]:
            raise Failed("-remove 1 of %s: status %d\n%s%s" % (first, status, out, err))
        status, out, err = run([mivo, "-list"], env, "-list")
        left = commands_of(out)
        if [name for name, _ in left] != ["Other board"]:
            raise Failed("-list after -remove 1 of %s:\n%s%s" % (first, out, err))
        command = left[0][1].split(", ")[0].split(" [")[0].split()
        print("-list after -remove 1: Commands: %s; running %s" % (left[0][1], " ".join(command)))
        shot = os.path.join(work, "run-what-list-shows.png")
        status, out, err = run([mivo] + command + ["--input", os.path.join(work, "first-screen.txt"), "--shot", shot],
                               env, " ".join(command))
        if "[JAVA]startApp, presses before 0" not in out.splitlines() or not os.path.exists(shot):
            raise Failed("%s (what -list shows) did not start the suite: status %d, picture %s\n%s%s"
                         % (" ".join(command), status, os.path.exists(shot), out, err))
        wrong = difference(png_pixels(shot), shots["suite"])
        if wrong:
            raise Failed("%s shows another first screen than the suite's: %s (%s)" % (" ".join(command), wrong, shot))
    finally:
        shutil.rmtree(device, ignore_errors=True)


def readme_headless_example_ends(fake, jar, work, env):
    """scripts/run-midlet --shot first.png Game.jar, as README.md has it, from the game's folder."""
    folder = os.path.join(work, "readme-example")
    os.makedirs(folder)
    shutil.copy(jar, os.path.join(folder, "Game.jar"))
    try:
        p = subprocess.run([os.path.join(fake, "scripts", "run-midlet"), "--shot", "first.png", "Game.jar"], cwd=folder,
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failed("scripts/run-midlet --shot first.png Game.jar did not end")
    shot = os.path.join(folder, "first.png")
    if p.returncode != 0 or not os.path.exists(shot) or "startApp, presses before 0" not in p.stdout.splitlines():
        raise Failed("scripts/run-midlet --shot first.png Game.jar: status %d, first.png %s\n%s%s"
                     % (p.returncode, os.path.exists(shot), p.stdout, p.stderr))
    if len({px for row in png_pixels(shot) for px in row}) < 3:
        raise Failed("scripts/run-midlet --shot first.png Game.jar: %s shows nothing" % shot)


def renamed_jar(jar, path, name):
    """A copy of the JAR whose manifest names another suite."""
    with zipfile.ZipFile(jar) as src, zipfile.ZipFile(path, "w") as out:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                data = data.replace(b"MIDlet-Name: Window test", b"MIDlet-Name: " + name.encode())
            out.writestr(item, data)


def run_midlet_suites_keep_their_stores(fake, jar, work, env):
    """Two suites run by scripts/run-midlet over one device root keep their record stores apart:
    the board's presses are counted in a store of the suite's own."""
    folder = os.path.join(work, "two-suites")
    os.makedirs(folder)
    other = os.path.join(folder, "Other.jar")
    renamed_jar(jar, other, "Other board")
    press = os.path.join(folder, "press.txt")
    with open(press, "w") as f:
        f.write("until splash-ended\nkey 5\nuntil idle\n")
    shot = os.path.join(folder, "last.png")
    for args, want in ((["--input", press, jar], "startApp, presses before 0"),
                       ([other], "startApp, presses before 0"),
                       ([jar], "startApp, presses before 1")):
        cmd = [os.path.join(fake, "scripts", "run-midlet"), "--shot", shot] + args
        status, out, err = run(cmd, env, "scripts/run-midlet " + " ".join(args))
        if status != 0 or want not in out.splitlines():
            raise Failed("%s: status %d, no %r:\n%s%s" % (" ".join(cmd), status, want, out, err))


def help_names_everything(mivo, env):
    """./mivo --help names every command and setting README.md shows."""
    status, out, err = run([mivo, "--help"], env, "--help")
    missing = [word for word in ("--window", "-midlet", "-jar", "-ginstall", "MIVO_AUDIO_OUT", "MIVO_WINDOW_SCALE",
                                 "MIVO_UI_LANGUAGE", "MIVO_LOG", "MIVO_DEVICE_ROOT") if word not in out]
    if status != 0 or missing:
        raise Failed("./mivo --help: status %d, lacks %s:\n%s" % (status, ", ".join(missing), out))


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


def unreadable_script_is_named(mivo, env):
    # A script that cannot be read would leave the headless run waiting for ever: nothing starts.
    missing = "/nonexistent/keys.txt"
    status, out, err = run([mivo, "--input", missing], env, "the manager with an unreadable script")
    if status == 0 or "mivo: cannot read the input script " + missing not in err:
        raise Failed("unreadable script: status %d, stderr %r" % (status, err))


def window_needs_a_display(mivo, env):
    status, out, err = run([mivo, "--window"], env, "--window without a display")
    want = "mivo: --window cannot open a window: no display: DISPLAY and WAYLAND_DISPLAY are unset"
    # The first call that needs the window tree checks it (a build here does nothing) and says so.
    lines = [line for line in err.splitlines() if not line.endswith("(scripts/build window)")]
    # A failed command's status, as the README has it (it once ended with 1).
    if status != 4 or len(lines) != 1 or not lines[0].startswith(want):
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


class Console:
    """The VM's standard output, read on a thread of its own, with waits for its lines."""

    def __init__(self, stream):
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            with self.changed:
                self.lines.append(line.rstrip("\n"))
                self.changed.notify_all()

    def wait_for(self, prefix, after):
        """The number of lines up to the first one from line `after` on that starts with prefix."""
        deadline = time.time() + TIMEOUT
        with self.changed:
            while True:
                for i in range(after, len(self.lines)):
                    if self.lines[i].startswith(prefix):
                        return i + 1
                if time.time() > deadline:
                    raise Failed("the VM never printed %r after its line %d:\n%s" % (prefix, after, "\n".join(self.lines)))
                self.changed.wait(1)


def window_shows_the_pictures(mivo, env, shots, work, handed):
    xvfb, display = start_virtual_display("xdotool", "xwd")
    mivo_proc = other = None
    try:
        if not display:
            raise Failed("Xvfb did not start")
        # Three times 320 rows and the frame do not fit 768: the window opens at scale 2.
        xenv = dict(env, DISPLAY=display, SDL_AUDIODRIVER="dummy", MIVO_WINDOW_SCALE="3")
        errors = open(os.path.join(work, "window-stderr.txt"), "w+")
        mivo_proc = subprocess.Popen([mivo, "--window"], env=xenv, stdout=subprocess.PIPE, stderr=errors, text=True,
                                     start_new_session=True)
        console = Console(mivo_proc.stdout)

        def xdotool(*args):
            return subprocess.run(["xdotool"] + list(args), env=xenv, stdout=subprocess.PIPE, text=True,
                                  timeout=TIMEOUT).stdout.split()

        def window(title):
            # Looked up afresh: the companion may make its window again when the screen's size arrives.
            found = xdotool("search", "--name", "^%s$" % title)
            return found[-1] if found else None

        def capture(title):
            w = window(title)
            if w is None:
                return None
            p = subprocess.run(["xwd", "-id", w, "-silent"], env=xenv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            return xwd_pixels(p.stdout) if p.returncode == 0 and len(p.stdout) > 100 else None

        def wait_for(title, name, want, what):
            # The window is read back until it shows what is wanted (or the time is up).
            last = None
            deadline = time.time() + TIMEOUT
            while time.time() < deadline:
                last = capture(title) or last
                if last is not None and want(last) is None:
                    write_rgb(os.path.join(work, name + "-window.png"), last)
                    return
                time.sleep(0.2)
            if last is None:
                raise Failed("no picture of the window titled %r could be read back" % title)
            write_rgb(os.path.join(work, name + "-window.png"), last)
            raise Failed("the window never showed %s: %s (see %s)"
                         % (what, want(last), os.path.join(work, name + "-window.png")))

        xdotool("search", "--sync", "--name", "^mivo$")
        wait_for("mivo", "manager", lambda got: difference(got, doubled(shots["manager"])),
                 "the manager's headless picture doubled")
        # A second start's -ginstall hands the file to the manager in the window, which installs
        # it through its screens: the folder (OK), the unsigned suite (Yes), "Start it now?" (No);
        # the list then shows both suites, as the manager headless shows them.
        status, out, err = run([mivo, "-ginstall", handed], dict(xenv, MIVO_WINDOW_SCALE=""), "-ginstall of a second start")
        if status != 3 or "handed to the running mivo" not in out:
            raise Failed("-ginstall %s beside the window: status %d\n%s%s" % (handed, status, out, err))
        before = doubled(shots["manager"])
        title_bar = before[4][4]
        for step, key in enumerate(("F1", "F1", "F2")):
            # The next screen: another picture than the last, with the manager's title bar (not
            # the blank "No picture" between two screens), and two reads in a row agree on it.
            last = before
            deadline = time.time() + TIMEOUT
            while True:
                got = capture("mivo")
                if got is not None and got != before and got == last and got[4][4] == title_bar:
                    break
                if time.time() > deadline:
                    raise Failed("the installer's screen %d never showed in the window" % (step + 1))
                last = got
                time.sleep(0.3)
            write_rgb(os.path.join(work, "handed-over-%d-window.png" % (step + 1)), got)
            before = got
            xdotool("windowfocus", "--sync", window("mivo"))
            xdotool("key", key)
        wait_for("mivo", "handed-over-list", lambda got: difference(got, doubled(shots["both"])),
                 "the list with the handed-over suite (the manager's headless picture of both, doubled)")
        xdotool("windowfocus", "--sync", window("mivo"))
        xdotool("key", "Down")  # from the new suite (first by name) to the one played below
        xdotool("key", "F1")
        suite_title = "Window test - mivo"
        xdotool("search", "--sync", "--name", "^%s$" % suite_title)
        wait_for(suite_title, "suite", lambda got: difference(got, doubled(shots["suite"])),
                 "the suite's headless picture doubled")
        errors.seek(0)
        said = errors.read()
        if "mivo-window: scale 3 does not fit the display (1024x768); opening at scale 2" not in said:
            raise Failed("the scale that does not fit is not named on stderr:\n" + said)

        # Another window takes the focus, and gives it back; the window is unmapped and mapped again.
        ours = window(suite_title)
        seen = console.wait_for("[JAVA]startApp, presses before", 0)
        other = subprocess.Popen(["xlogo"], env=xenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        logo = xdotool("search", "--sync", "--class", "xlogo")[-1]
        for away, back in ((("windowfocus", "--sync", logo), ("windowfocus", "--sync", ours)),
                           (("windowunmap", "--sync", ours), ("windowmap", "--sync", ours))):
            xdotool(*away)
            seen = console.wait_for("[JAVA]pauseApp", seen)
            xdotool(*back)
            seen = console.wait_for("[JAVA]startApp again", seen)

        # Another shape: the screen scaled by 1.5 (360x480), centred between black bars 60 rows high.
        xdotool("windowsize", "--sync", ours, "360", "600")
        black = (0, 0, 0)

        def letterboxed(got):
            if len(got) != 600 or len(got[0]) != 360:
                return "size %dx%d" % (len(got[0]), len(got))
            for y in list(range(60)) + list(range(540, 600)):
                if any(px != black for px in got[y]):
                    return "row %d is not black" % y
            for y in (60, 300, 539):
                if got[y][0] == black or got[y][359] == black:
                    return "row %d does not show the screen from edge to edge" % y
            return None

        wait_for(suite_title, "resized", letterboxed, "the screen at 360x480 between black bars")
        # A click lands on the screen pixel under it: (120, 160) and (60, 200) of the screen.
        for x, y in ((180, 300), (90, 360)):
            xdotool("mousemove", "--window", ours, str(x), str(y), "click", "1")
        seen = console.wait_for("[JAVA]pointerPressed", seen)
        first = console.lines[seen - 1].split()
        seen = console.wait_for("[JAVA]pointerPressed", seen)
        second = console.lines[seen - 1].split()
        if first[1] != "120" or second[1] != "60" or int(second[2]) - int(first[2]) != 40:
            raise Failed("clicks on the resized window at screen (120, 160) and (60, 200) came as %s and %s"
                         % (" ".join(first), " ".join(second)))
        # Ctrl+R turns the phone and the window keeps the scale it was resized to: 320x240 at 1.5
        # is 480x360, the screen from edge to edge; the next turn is 360x480 again.
        for size in ((480, 360), (360, 480)):
            xdotool("windowfocus", "--sync", ours)
            xdotool("key", "ctrl+r")

            def turned(got, size=size):
                if len(got) != size[1] or len(got[0]) != size[0]:
                    return "size %dx%d" % (len(got[0]), len(got))
                for y in (0, size[1] // 2, size[1] - 1):
                    if got[y][0] == black or got[y][size[0] - 1] == black:
                        return "row %d does not show the screen from edge to edge" % y
                return None

            wait_for(suite_title, "turned-%dx%d" % size, turned, "the turned screen at 1.5 in a %dx%d window" % size)
        # Standard output is the game's; the window's news (a companion connected) is the
        # developer's log, which a newcomer has off. The manager said on its terminal what came of
        # the handed-over install.
        others = [line for line in console.lines if not line.startswith("[JAVA]")]
        errors.seek(0)
        said = errors.read()
        if others != ["Installed Other board (storage name s2_; -run 2 runs it)"] or "companion connected" in said:
            raise Failed("the terminal holds more than the game's console and the install: %r %r" % (others, said))
    finally:
        for proc in (mivo_proc, other):
            if proc is not None:
                stop(proc)
        stop_virtual_display(xvfb)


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
        other = os.path.join(a.work, "Downloads", "Other.jar")
        renamed_jar(a.jar, other, "Other board")
        shots = install_list_run(mivo, env, jad, a.work, device)
        list_is_quick(mivo, env)
        missing_suite_fails(mivo, env)
        remove_then_run_what_list_shows(mivo, env, jad, other, a.work, shots)
        readme_headless_example_ends(fake, a.jar, a.work, env)
        run_midlet_suites_keep_their_stores(fake, a.jar, a.work, env)
        help_names_everything(mivo, env)
        unknown_option_is_named(mivo, env)
        unreadable_script_is_named(mivo, env)
        window_needs_a_display(mivo, env)
        companion_is_plain(a.build)
        window_shows_the_pictures(mivo, env, shots, a.work, other)
        status, out, err = run([mivo, "-list"], env, "-list after the window")
        if [name for name, _ in commands_of(out)] != ["Window test", "Other board"]:
            raise Failed("-list after the window's session lacks the handed-over suite:\n%s%s" % (out, err))
    except Failed as e:
        print("FAIL: %s" % e)
        return 1
    finally:
        shutil.rmtree(device, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
