#!/usr/bin/env python3
"""The window companion beside the VM: same screens as headless, companions that leave or misbehave.

usage: window_check.py --emulator EMU --mivo MIVO --window MIVO_WINDOW --jar JAR --class CLASS --work DIR
                       [--form-jar JAR] [--canvas-jar JAR --switch-script FILE] [--failing-jar JAR] [--languages-jar JAR]

Runs the MIDlet under the real VM and the real companion (SDL's dummy video driver):
- same-screens: one input script played headless and through the companion gives the same
  console and byte-identical screenshots (a Canvas MIDlet), the last after the phone turned;
  the tone the MIDlet plays is played by the window;
- form-same-screens: the same for a Form MIDlet (the forms test's Form of every item, edited
  with keys, characters and the pen, its menu opened);
- switch-same-screens: the same for the lcdui tests' SwitchMIDlet, whose screens are left and
  shown again while requests of theirs are pending (its script without the system events, which
  only the headless front end plays, and the waits that show its tickers);
- companions-come-and-go: a companion that sends a malformed message is dropped, one that is
  killed leaves the VM running headless (each said on the terminal; the link's news is not,
  without the log switch), and the next one still drives it and closes the window;
- close-ends-session: closing the window destroys the MIDlet, whose record store the next run
  reads;
- sounds-together: two tones played at once reach the window's audio device mixed (SDL's disk
  driver writes what it plays): both sound in the same stretch;
- high-notes: the highest note a tone can have (MIDI 127, 12544 Hz) reaches the window's audio
  device at its pitch, not folded back below half the mix's rate;
- typing: text typed on the keyboard of a virtual X server reaches a TextBox as typed (spaces,
  capitals, punctuation), each character once;
- failure-dialogue: a MIDlet whose startApp throws shows the manager's error dialogue in the
  window, and its OK ends the run.
- typing-other-scripts: the window of a suite named in Chinese carries that name in its title,
  and Chinese, Japanese and Korean typed on the keyboard reach a TextField and a Canvas's
  keyPressed.
- back-keys: Escape, Backspace and the end key (F4) typed on a virtual X server's keyboard leave a
  manager's folder for its list, Escape takes an error alert away to the list, and Escape or F4
  at the root ends the manager; Backspace in a Form's TextField deletes, Escape fires the Form's
  BACK command.
- drop-installs: a JAR dropped on the manager's window is installed through its screens; dropped
  again while those screens are open it is refused with the reason; a text file dropped is named
  and left.
"""
import argparse
import math
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "media", "tests"))
from timing_check import power, strongest_hz  # noqa: E402
from virtual_display import start_virtual_display, stop_virtual_display  # noqa: E402

MAGIC = 0x5756494D
VERSION = 5
HELLO, FRAME = 1, 2
HELLO_BACK, KEY = 16, 17
TIMEOUT = 240
# The window's sound as SDL's disk driver writes it: 16-bit stereo at the mix's rate
# (platform/pcm_mixer.h, PcmMixer::kRate).
MIX_RATE = 32000

SCRIPT = """\
until idle
key 5
key RIGHT
key-down F8
key-up F8
char a
pen-down 60 150
wait 60
pen-move 70 160
pen-up 80 170
until idle
save keys.png
key 9
until idle
save nine.png
rotate 90
until idle
save turned.png
"""


# The forms test's script (lcdui/tests/forms/form.input) up to its menu, with RETURN for ACTION
# (the window's Enter is the select key; it has no key of its own for ACTION), and a tap of the
# pen on the choice's Red.
FORM_SCRIPT = """\
until idle
save form-start.png
key RETURN
key DOWN
char 1
until idle
char x
char 2
key DOWN
key DOWN
key RETURN
key DOWN
key DOWN
key RIGHT
until idle
save form-edited.png
pen-down 30 152
pen-up 30 152
until idle
save form-tapped.png
key F2
until idle
save form-menu.png
"""


class Run:
    def __init__(self, args, work, jar=None, cls=None):
        self.a = args
        self.jar = jar or args.jar
        self.cls = cls or args.cls
        self.work = work
        self.device = tempfile.mkdtemp(prefix="mivo-device-")
        self.link = os.path.join(tempfile.mkdtemp(prefix="mivo-link-"), "socket")

    def vm(self, shot_dir, window=False, script=None, command=None, log=False):
        os.makedirs(shot_dir, exist_ok=True)
        env = dict(os.environ, MIVO_DEVICE_ROOT=self.device, MIVO_SCREEN="240x320", MIVO_SHOT_DIR=shot_dir,
                   MIVO_SHOT=os.path.join(shot_dir, "end.png"), MIVO_INPUT="", MIVO_SECONDS="", MIVO_WINDOW="")
        if log:
            env["MIVO_LOG"] = "1"  # the developer's log: what came of an install handed to the window
        if window:
            env["MIVO_WINDOW"] = self.link
        if script:
            env["MIVO_INPUT"] = self.write(shot_dir, "script.txt", script)
        command = ["-midlet", self.jar, self.cls] if command is None else command
        cmd = ([self.a.emulator] if self.a.emulator else []) + [self.a.mivo] + command
        return subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def companion(self, shot_dir, script, sound_file=None):
        """The companion; with sound_file, the sound it plays is written there (SDL's disk driver)."""
        os.makedirs(shot_dir, exist_ok=True)
        cmd = [self.a.window, "--socket", self.link, "--scale", "2", "--shot-dir", shot_dir,
               "--script", self.write(shot_dir, "companion.txt", script)]
        # The log switch on: the companion says at its end how much sound it played.
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MIVO_LOG="1")
        if sound_file:
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound_file)
        return subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, text=True)

    @staticmethod
    def write(folder, name, text):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def close(self):
        shutil.rmtree(self.device, ignore_errors=True)
        shutil.rmtree(os.path.dirname(self.link), ignore_errors=True)


def finish(proc, what, failures, statuses=(0,)):
    """The process's output; a failure when it does not end with one of the statuses."""
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        failures.append("%s did not end" % what)
        return out or ""
    if proc.returncode not in statuses:
        failures.append("%s ended with status %d:\n%s%s" % (what, proc.returncode, out or "", err or ""))
    return (out or "") + (err or "")


def console(log):
    return [l[len("[JAVA]"):] for l in log.splitlines() if l.startswith("[JAVA]")]


def same_bytes(a, b):
    return os.path.exists(a) and os.path.exists(b) and open(a, "rb").read() == open(b, "rb").read()


def compare_runs(a, work, script, shots, jar=None, cls=None):
    """Plays script headless and through the companion; answers (failures, headless console,
    the companion's output)."""
    failures = []
    # Each run on a device of its own: the MIDlet's record store must not carry over.
    run = Run(a, work, jar, cls)
    try:
        headless = os.path.join(work, "headless")
        log_h = finish(run.vm(headless, script=script), "the headless run", failures)
    finally:
        run.close()
    run = Run(a, work, jar, cls)
    try:
        window = os.path.join(work, "window")
        vm = run.vm(window, window=True)
        comp = run.companion(window, script + "close\n")
        log_c = finish(comp, "the companion", failures)
        log_w = finish(vm, "the VM beside the companion", failures)
    finally:
        run.close()
    if console(log_h) != console(log_w):
        failures.append("console headless:\n%s\nthrough the window:\n%s" % (log_h, log_w))
    for name in shots:
        if not same_bytes(os.path.join(headless, name), os.path.join(window, name)):
            failures.append("%s differs between headless and the window (see %s)" % (name, work))
    return failures, console(log_h), log_c


def same_screens(a, work):
    failures, log, companion = compare_runs(a, work, SCRIPT, ("keys.png", "nine.png", "turned.png"))
    if "keyPressed 53" not in log:
        failures.append("the script's keys did not reach the MIDlet:\n" + "\n".join(log))
    # Key 9's tone came to the window as PCM and played on SDL's dummy audio device.
    if "bytes of sound" not in companion:
        failures.append("the MIDlet's tone was not played by the window: " + companion)
    turned = os.path.join(work, "window", "turned.png")
    if os.path.exists(turned) and struct.unpack(">II", open(turned, "rb").read()[16:24]) != (320, 240):
        failures.append("turned.png is not 320x240")
    return failures


def form_same_screens(a, work):
    if not a.form_jar:
        return ["no --form-jar"]
    failures, log, _ = compare_runs(a, work, FORM_SCRIPT, ("form-start.png", "form-edited.png", "form-tapped.png",
                                                        "form-menu.png"),
                                 a.form_jar, "mivoforms.FormMIDlet")
    if "changed Number 12" not in log or "changed Colour 0" not in log:
        failures.append("the script's keys, characters and pen did not reach the Form:\n" + "\n".join(log))
    return failures


def switch_same_screens(a, work):
    if not a.canvas_jar or not a.switch_script:
        return ["no --canvas-jar or --switch-script"]
    with open(a.switch_script) as f:
        script = "".join(l for l in f if not l.startswith(("system-event", "wait")))
    # The menus' tickers move on the wall clock beside a window: their pictures are not compared.
    failures, log, _ = compare_runs(a, work, script, ("start.png", "board-1.png", "board-2.png", "game.png"),
                                    a.canvas_jar, "mivotest.SwitchMIDlet")
    if "paint board colour 1 clip 0,0 240x268" not in log or "paint game colour 2" not in log:
        failures.append("the screens were not painted on the way back:\n" + "\n".join(log))
    return failures


def connect(path):
    deadline = time.time() + TIMEOUT
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(path)
            s.settimeout(TIMEOUT)
            return s
        except OSError:
            s.close()
            if time.time() > deadline:
                raise
            time.sleep(0.1)


def read_exactly(s, n):
    data = b""
    while len(data) < n:
        more = s.recv(n - len(data))
        if not more:
            raise EOFError("the VM closed the connection")
        data += more
    return data


def message(kind, words):
    return struct.pack("<HHI", kind, 0, 4 * len(words)) + struct.pack("<%dI" % len(words), *words)


def misbehaving_companion(path, failures):
    """Greets the VM, checks its screen, then sends a key no phone has: the VM must drop it."""
    s = connect(path)
    try:
        s.sendall(message(HELLO_BACK, [MAGIC, VERSION, 0]))
        kind, _, length = struct.unpack("<HHI", read_exactly(s, 8))
        words = struct.unpack("<4I", read_exactly(s, length))
        if (kind, words) != (HELLO, (MAGIC, VERSION, 240, 320)):
            failures.append("the VM greeted with %r %r" % (kind, words))
        kind, _, length = struct.unpack("<HHI", read_exactly(s, 8))
        body = read_exactly(s, length)
        if kind != FRAME or struct.unpack("<4I", body[:16]) != (0, 0, 240, 320) or length != 16 + 240 * 320 * 2:
            failures.append("the VM's first frame: type %d, %d bytes" % (kind, length))
        s.sendall(message(KEY, [300, 1]))
        s.settimeout(30)
        while s.recv(65536):
            pass  # frames may still come; the end of the connection is the answer
    except (EOFError, ConnectionResetError):
        pass
    except socket.timeout:
        failures.append("the VM kept a companion that sent a key of 300")
    finally:
        s.close()


def companions_come_and_go(a, work):
    failures = []
    run = Run(a, work)
    try:
        folder = os.path.join(work, "come-and-go")
        vm = run.vm(folder, window=True)
        misbehaving_companion(run.link, failures)
        first = run.companion(folder, "until idle\nsave one.png\nwait 600000\n")
        deadline = time.time() + TIMEOUT
        while not os.path.exists(os.path.join(folder, "one.png")) and time.time() < deadline and first.poll() is None:
            time.sleep(0.1)
        first.send_signal(signal.SIGKILL)
        first.wait()
        second = run.companion(folder, "key 7\nuntil idle\nsave two.png\nclose\n")
        finish(second, "the second companion", failures)
        log = finish(vm, "the VM", failures)
    finally:
        run.close()
    # A link that broke is the user's to read; the link's news as it works is the developer's log,
    # off here.
    for line, said in (("mivo: window: refused the companion's message (KEY with a value out of range)", True),
                       ("mivo: window: the companion left; running headless", True),
                       ("companion connected", False), ("the window was closed", False)):
        if (line in log) != said:
            failures.append("\"%s\" %s the VM's output:\n%s" % (line, "not in" if said else "in", log))
    if "keyPressed 55" not in console(log):
        failures.append("the second companion's key did not reach the MIDlet:\n" + log)
    for name in ("one.png", "two.png"):
        if not os.path.exists(os.path.join(folder, name)):
            failures.append(name + " was not saved")
    return failures


def close_ends_session(a, work):
    """Closing the window destroys the MIDlet (its record store written); the next run sees it."""
    failures = []
    run = Run(a, work)
    try:
        folder = os.path.join(work, "close")
        vm = run.vm(folder, window=True)
        comp = run.companion(folder, "until idle\nkey 1\nkey 2\nkey 3\nuntil idle\nclose\n")
        finish(comp, "the companion", failures)
        first = console(finish(vm, "the VM beside the companion", failures))
        second = console(finish(run.vm(os.path.join(work, "again"), script="until idle\n"), "the second run", failures))
    finally:
        run.close()
    if "destroyApp, presses 3" not in first:
        failures.append("closing the window did not destroy the MIDlet:\n" + "\n".join(first))
    if "startApp, presses before 3" not in second:
        failures.append("the next run did not find the presses stored:\n" + "\n".join(second))
    return failures


def failure_dialogue(a, work):
    """A MIDlet whose startApp throws shows the manager's error dialogue in the window (headless,
    the run ends with the reason instead); its OK ends the run as one that ran."""
    if not a.failing_jar:
        return ["no --failing-jar"]
    failures = []
    run = Run(a, work, a.failing_jar, "failing.Failing")
    try:
        folder = os.path.join(work, "dialogue")
        vm = run.vm(folder, window=True)
        comp = run.companion(folder, "until idle\nsave dialogue.png\nkey F1\nuntil idle\nclose\n")
        finish(comp, "the companion", failures)
        log = console(finish(vm, "the VM beside the companion", failures))
    finally:
        run.close()
    if "Error: failing.Failing has stopped: java.lang.RuntimeException: as asked" not in log:
        failures.append("no error dialogue:\n" + "\n".join(log))
    if not os.path.exists(os.path.join(folder, "dialogue.png")):
        failures.append("dialogue.png was not saved")
    return failures


def window_sound(a, work, cls, name, millis, said):
    """Runs the MIDlet class cls beside a companion that closes its window after millis and
    writes what it plays to a file (SDL's disk driver); answers the failures and the left channel
    of that sound, None when the MIDlet did not say `said` on its console (it did not play)."""
    failures = []
    run = Run(a, work, a.jar, cls)
    played = os.path.join(work, name + ".raw")
    try:
        folder = os.path.join(work, name)
        vm = run.vm(folder, window=True)
        comp = run.companion(folder, "wait %d\nclose\n" % millis, sound_file=played)
        log_c = finish(comp, "the companion", failures)
        log_w = finish(vm, "the VM beside the companion", failures)
    finally:
        run.close()
    if said not in console(log_w):
        return failures + ["the MIDlet did not say %r:\n%s%s" % (said, log_w, log_c)], None
    data = open(played, "rb").read() if os.path.exists(played) else b""
    return failures, struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])[0::2]


def tone_amplitude(samples, hertz):
    """The amplitude of one frequency in a run of the window's samples."""
    return 2 * math.sqrt(max(power(samples, MIX_RATE, hertz), 0.0)) / len(samples)


def sounds_together(a, work):
    """Two tones a MIDlet plays at once come out of the window together, mixed: A4 (440 Hz) and
    E5 (659 Hz) both sound in the same stretch of the window's sound. Only that they overlap is
    checked, never how long anything took: the first tone lasts 3 s, so however late a loaded
    machine starts the second, they meet."""
    failures, left = window_sound(a, work, "windowtest.TogetherMIDlet", "together", 8000, "tones played")
    if left is None:
        return failures
    # The window's sound in 50 ms stretches. One tone at half volume has an amplitude near 13000
    # (less should a limiter on the mix take some).
    n = MIX_RATE // 20
    stretches = [left[i:i + n] for i in range(0, len(left) - n + 1, n)]
    both = [i for i, w in enumerate(stretches) if tone_amplitude(w, 440) > 2000 and tone_amplitude(w, 659.26) > 2000]
    if not both:
        loudest = max(((tone_amplitude(w, 440), tone_amplitude(w, 659.26)) for w in stretches), default=(0, 0),
                      key=lambda p: min(p))
        failures.append("the two tones never sounded together (%d ms of sound; at best 440 Hz %d and 659 Hz %d)"
                        % (len(left) * 1000 // MIX_RATE, loudest[0], loudest[1]))
    return failures


def high_notes(a, work):
    """MIDI 127 (12543.9 Hz), the highest note a tone can have, comes out of the window at its
    pitch (within 1%): a mix at 22050 Hz folded it back to 9506 Hz. 100 ms from the middle of the
    loud part of the window's sound are listened to, however late it started."""
    failures, left = window_sound(a, work, "windowtest.HighNotesMIDlet", "high", 6000, "note played")
    if left is None:
        return failures
    loud = [i for i, v in enumerate(left) if abs(v) > 4000]
    if not loud:
        return failures + ["the window played no sound of the note (%d ms of sound)" % (len(left) * 1000 // MIX_RATE)]
    middle = (loud[0] + loud[-1]) // 2
    heard = strongest_hz(left[middle - MIX_RATE // 20:middle + MIX_RATE // 20], MIX_RATE)
    if abs(heard - 12543.85) > 125:
        failures.append("MIDI 127 sounded at %.1f Hz in the window, not 12543.9 Hz" % heard)
    return failures


def typing(a, work):
    """Text typed on the desktop's keyboard (xdotool under a virtual X server) reaches a TextBox as
    typed, each character once: spaces, capitals and punctuation as well as small letters."""
    if not a.form_jar:
        return ["no --form-jar"]
    failures = []
    run = Run(a, work, a.form_jar, "mivoforms.ScreensMIDlet")
    xvfb, display = start_virtual_display()
    vm = comp = None
    try:
        if not display:
            return ["Xvfb did not start"]
        xenv = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        folder = os.path.join(work, "typing")
        vm = run.vm(folder, window=True)
        lines = []
        reader = threading.Thread(target=lambda: lines.extend(vm.stdout), daemon=True)
        reader.start()
        # The script only waits for the list; the keys come from the keyboard after it.
        comp = subprocess.Popen([a.window, "--socket", run.link, "--scale", "1", "--shot-dir", folder,
                                 "--script", run.write(folder, "companion.txt", "until idle\nsave ready.png\n")],
                                env=xenv, stderr=subprocess.DEVNULL)

        def xdotool(*args):
            subprocess.run(["xdotool"] + list(args), env=xenv, stdout=subprocess.DEVNULL, timeout=TIMEOUT)

        def wait_for(what, test):
            deadline = time.time() + TIMEOUT
            while not test():
                if time.time() > deadline:
                    raise TimeoutError(what)
                time.sleep(0.2)

        def said(prefix):
            return any(l.startswith("[JAVA]" + prefix) for l in list(lines))

        wait_for("the list", lambda: os.path.exists(os.path.join(folder, "ready.png")))
        xdotool("search", "--sync", "--name", "mivo", "windowfocus", "--sync")
        xdotool("key", "Return")  # "Edit": the TextBox, holding "ab"
        wait_for("the TextBox", lambda: said("selected 0 Edit"))
        time.sleep(1)
        xdotool("type", "--delay", "120", " Hi, A@b.c!")
        xdotool("key", "F1")  # OK prints the text
        wait_for("the text", lambda: said("text "))
        typed = [l for l in lines if l.startswith("[JAVA]text ")][0][len("[JAVA]text "):].rstrip("\n")
        if typed != "ab Hi, A@b.c!":
            failures.append("typed \"ab Hi, A@b.c!\", the TextBox holds %r" % typed)
    except TimeoutError as e:
        failures.append("the window never showed %s:\n%s" % (e, "".join(lines)))
    finally:
        for proc in (comp, vm):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait()
        stop_virtual_display(xvfb)
        run.close()
    return failures


def bind_characters(display, text):
    """Binds each character of text to a spare key of the virtual X server for good (through
    libX11), so that xdotool types it with that key: left to itself, xdotool binds a spare key for
    the moment of the stroke only, and a window that reads its keys late, as a loaded machine
    makes it, finds the key unbound again and types nothing."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    dpy = ctypes.c_void_p(x11.XOpenDisplay(display.encode()))
    if not dpy.value:
        return False
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    syms = x11.XGetKeyboardMapping(dpy, ctypes.c_ubyte(low.value), count, ctypes.byref(per))
    spare = [low.value + i for i in range(count) if not any(syms[i * per.value + k] for k in range(per.value))]
    x11.XFree(syms)
    for code, ch in zip(spare, text):
        keysym = 0x1000000 + ord(ch)
        x11.XChangeKeyboardMapping(dpy, code, 2, (ctypes.c_ulong * 2)(keysym, keysym), 1)
    x11.XSync(dpy, 0)
    x11.XCloseDisplay(dpy)
    return len(spare) >= len(text)


def typing_other_scripts(a, work):
    """A suite named in Chinese titles its window so; CJK typed on the keyboard (xdotool maps each
    character to a spare key, as an input method hands its text over) reaches the Chinese
    MIDlet's TextField and, on its Canvas, keyPressed. The MIDlet prints code points."""
    if not a.languages_jar:
        return ["no --languages-jar"]
    failures = []
    run = Run(a, work, a.languages_jar, "mivolang.ChineseMIDlet")
    xvfb, display = start_virtual_display()
    vm = comp = None
    try:
        if not display:
            return ["Xvfb did not start"]
        # xdotool reads window names in the locale's encoding.
        xenv = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LC_ALL="C.UTF-8")
        folder = os.path.join(work, "typing-other-scripts")
        vm = run.vm(folder, window=True)
        lines = []
        reader = threading.Thread(target=lambda: lines.extend(vm.stdout), daemon=True)
        reader.start()
        comp = subprocess.Popen([a.window, "--socket", run.link, "--scale", "1", "--shot-dir", folder,
                                 "--script", run.write(folder, "companion.txt", "until idle\nsave ready.png\n")],
                                env=xenv, stderr=subprocess.DEVNULL)

        def xdotool(*args):
            return subprocess.run(["xdotool"] + list(args), env=xenv, stdout=subprocess.PIPE, text=True,
                                  timeout=TIMEOUT).stdout

        def wait_for(what, test):
            deadline = time.time() + TIMEOUT
            while not test():
                if time.time() > deadline:
                    raise TimeoutError(what)
                time.sleep(0.2)

        def said(prefix):
            return [l[len("[JAVA]"):].rstrip("\n") for l in list(lines) if l.startswith("[JAVA]" + prefix)]

        if not bind_characters(display, "中かな한文"):
            return ["no spare keys on the virtual X server"]
        wait_for("the Form", lambda: os.path.exists(os.path.join(folder, "ready.png")))
        window = xdotool("search", "--name", "Languages - mivo").split()
        title = xdotool("getwindowname", window[0]).strip() if window else ""
        if title != "中文象棋 Languages - mivo":
            failures.append("the window's title is %r, not \"中文象棋 Languages - mivo\"" % title)
        xdotool("search", "--sync", "--name", "mivo", "windowfocus", "--sync")
        time.sleep(1)
        xdotool("type", "--delay", "150", "中かな한")
        time.sleep(1)
        xdotool("key", "F1")  # OK prints the field and shows the Canvas
        wait_for("the field", lambda: said("field "))
        if said("field ")[0] != "field 68cb 624b 4e2d 304b 306a d55c":
            failures.append("typed 中かな한 after 棋手, the TextField holds %r" % said("field ")[0])
        wait_for("the Canvas", lambda: said("font 2 line 2"))
        time.sleep(1)
        xdotool("type", "--delay", "150", "文")
        wait_for("the key", lambda: said("key "))
        if said("key ")[0] != "key 6587":
            failures.append("typed 文 on the Canvas, keyPressed heard %r" % said("key ")[0])
    except TimeoutError as e:
        failures.append("the window never showed %s:\n%s" % (e, "".join(lines)))
    finally:
        for proc in (comp, vm):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait()
        stop_virtual_display(xvfb)
        run.close()
    return failures


def drop_installs(a, work):
    """A JAR dropped on the manager's window is installed through its screens (the folder, the
    unsigned suite, "Start it now?"), as a second start's -ginstall; dropped again while those
    screens are open, it is refused as busy and the log says why (the manager's answer comes on
    the hand-over thread while the link goes on); a text file dropped is named and left."""
    failures = []
    run = Run(a, work)
    try:
        folder = os.path.join(work, "drop")
        os.makedirs(folder, exist_ok=True)
        notes = Run.write(folder, "notes.txt", "not a suite\n")
        vm = run.vm(folder, window=True, command=[], log=True)
        # The drop restarts the VM for the install: its first screen comes after a splash.
        # The JAR dropped again while the install's first screen is open: refused as busy.
        comp = run.companion(folder, "until splash-ended\ndrop %s\ndrop %s\nuntil idle\nuntil splash-ended\n"
                                     "save folder.png\ndrop %s\nuntil idle\nkey F1\nuntil idle\nkey F1\nuntil idle\n"
                                     "key F2\nuntil idle\nuntil splash-ended\nsave list.png\nclose\n"
                                     % (notes, a.jar, a.jar))
        log_c = finish(comp, "the companion", failures)
        log = finish(vm, "the manager beside the companion", failures, statuses=(3,))
    finally:
        run.close()
    if "%s was dropped on the window; installing it" % a.jar not in log or "notes.txt was dropped" in log:
        failures.append("the VM did not take the dropped JAR alone:\n" + log)
    if "Installed Window test (storage name s1_; -run 1 runs it)" not in log:
        failures.append("the dropped JAR was not installed:\n" + log)
    busy = "the manager did not take %s to install: its application manager is installing another suite" % a.jar
    if busy not in log:
        failures.append("the JAR dropped during the install was not refused with its reason:\n" + log)
    if "notes.txt is no .jad or .jar; nothing to install" not in log_c:
        failures.append("the dropped text file was not named:\n" + log_c)
    return failures


def back_keys(a, work):
    """Escape, Backspace and the end key (F4) on the desktop's keyboard (xdotool under a virtual X
    server) go back on the manager's screens: a folder opened with Enter is left for the list with
    each (the window's pixels, read back with xwd, are the list's again), Escape on the error alert
    of a suite that is not installed shows the list, and Escape or F4 at the list's root ends the
    manager; on a Form with a
    BACK command, Backspace in its TextField deletes a digit and goes nowhere, even once the field
    is empty, and Escape then fires the command."""
    if not a.form_jar:
        return ["no --form-jar"]
    failures = []
    xvfb, display = start_virtual_display()
    procs, runs = [], []
    try:
        if not display:
            return ["Xvfb did not start"]
        xenv = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")

        def xdotool(*args):
            return subprocess.run(["xdotool"] + list(args), env=xenv, stdout=subprocess.PIPE, text=True,
                                  timeout=TIMEOUT).stdout.split()

        def start(run, folder, command):
            vm = run.vm(folder, window=True, command=command)
            lines = []
            threading.Thread(target=lambda: lines.extend(vm.stdout), daemon=True).start()
            comp = subprocess.Popen([a.window, "--socket", run.link, "--scale", "1", "--shot-dir", folder,
                                     "--script", run.write(folder, "companion.txt", "until splash-ended\nsave ready.png\n")],
                                    env=xenv, stderr=subprocess.DEVNULL)
            procs.extend([comp, vm])
            wait_for("the first screen", lambda: os.path.exists(os.path.join(folder, "ready.png")))
            window = xdotool("search", "--sync", "--name", "mivo")[-1]
            xdotool("windowfocus", "--sync", window)
            return window, lines

        def wait_for(what, test):
            deadline = time.time() + TIMEOUT
            while not test():
                if time.time() > deadline:
                    raise TimeoutError(what)
                time.sleep(0.2)

        def picture(window):
            p = subprocess.run(["xwd", "-id", window, "-silent"], env=xenv, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
            return p.stdout[100:] if p.returncode == 0 and len(p.stdout) > 100 else None

        def settled(window, want, what):
            # Two reads in a row agree (no screen half drawn) and show what is wanted.
            got = []

            def test():
                got.append(picture(window))
                return len(got) > 1 and got[-1] is not None and got[-1] == got[-2] and want(got[-1])
            wait_for(what, test)
            return got[-1]

        # The manager: the root list holds the folder Games, which Enter opens.
        run = Run(a, work)
        runs.append(run)
        base = os.path.join(run.device, "Windows", "appdb")
        os.makedirs(base)
        database = ("nextroot=1\nfolder=Games, \\\n\tmodifiable=Y, \\\n\tremovable=Y, \\\n\tmodifiableContent=Y\n"
                    "endfolder=\n").encode()
        with open(os.path.join(base, "selector.utf"), "wb") as f:
            f.write(struct.pack(">H", len(database)) + database)
        window, _ = start(run, os.path.join(work, "manager"), [])
        manager = procs[-1]
        # The list as the companion showed it once the splash had ended and the VM had settled:
        # each back key must bring exactly this again.
        root = settled(window, lambda p: True, "the manager's list")
        # The end key (F4) is the manager's back key on its own screens, as Escape and Backspace are.
        # The folder need only differ from the list: two reads that agree on a loaded machine may
        # still catch it half painted, so no one picture of it is the one each opening must show.
        for back in ("Escape", "BackSpace", "F4"):
            xdotool("key", "Return")
            settled(window, lambda p: p != root, "the folder Games")
            xdotool("key", back)
            settled(window, lambda p: p == root, "the list again after %s" % back)

        def ends(manager, key, where):
            # At the root, where there is nothing to go back to, the key ends the manager.
            xdotool("key", key)
            wait_for("the manager to end after %s %s" % (key, where), lambda: manager.poll() is not None)
            if manager.returncode != 3:
                failures.append("%s %s ended the manager with status %d, not 3" % (key, where, manager.returncode))
            for proc in procs:
                proc.kill()
                proc.wait()
            del procs[:]
        ends(manager, "Escape", "at its root")

        # The error alert of a suite that is not installed, over the root list: the back key
        # takes the alert away (the list shows, the manager runs on), and the end key then ends
        # the manager.
        window, _ = start(run, os.path.join(work, "alert"), ["-run", "7"])
        manager = procs[-1]
        settled(window, lambda p: p != root, "the error alert")
        xdotool("key", "Escape")
        settled(window, lambda p: p == root, "the list after Escape on the alert")
        ends(manager, "F4", "at its root")

        # A Form: the link first (Enter), then the TextField below it.
        run = Run(a, work, a.form_jar, "mivoforms.FormMIDlet")
        runs.append(run)
        window, lines = start(run, os.path.join(work, "form"), None)

        def said(line):
            return [l for l in list(lines) if l.rstrip("\n") == "[JAVA]" + line]
        xdotool("key", "Return")
        wait_for("the link's command", lambda: said("item command Open on Link"))
        xdotool("key", "Down")
        xdotool("type", "--delay", "120", "12")
        wait_for("the digits", lambda: said("changed Number 12"))
        xdotool("key", "BackSpace")
        wait_for("the digit deleted", lambda: len(said("changed Number 1")) == 2)
        xdotool("key", "--delay", "120", "BackSpace", "BackSpace")
        wait_for("the field emptied", lambda: said("changed Number "))
        xdotool("key", "Escape")
        wait_for("the Back command", lambda: said("command Back"))
        time.sleep(1)
        console_lines = [l.rstrip("\n") for l in list(lines) if l.startswith("[JAVA]")]
        if console_lines.count("[JAVA]command Back") != 1 or "[JAVA]number  colour 0 volume 4" not in console_lines:
            failures.append("Backspace in the field went back, or Escape did not (once):\n" + "\n".join(console_lines))
    except TimeoutError as e:
        failures.append("the window never showed %s (see %s)" % (e, work))
    finally:
        for proc in procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        stop_virtual_display(xvfb)
        for run in runs:
            run.close()
    return failures


CASES = {"back-keys": back_keys, "drop-installs": drop_installs, "same-screens": same_screens, "sounds-together": sounds_together,
         "high-notes": high_notes, "form-same-screens": form_same_screens,
         "switch-same-screens": switch_same_screens,
         "companions-come-and-go": companions_come_and_go, "close-ends-session": close_ends_session, "typing": typing,
         "failure-dialogue": failure_dialogue, "typing-other-scripts": typing_other_scripts}


def main():
    ap = argparse.ArgumentParser()
    for name in ("--emulator", "--mivo", "--window", "--jar", "--work"):
        ap.add_argument(name, required=True)
    ap.add_argument("--class", dest="cls", required=True)
    ap.add_argument("--form-jar", default="")
    ap.add_argument("--canvas-jar", default="")
    ap.add_argument("--switch-script", default="")
    ap.add_argument("--failing-jar", default="")
    ap.add_argument("--languages-jar", default="")
    ap.add_argument("--case", choices=sorted(CASES), required=True)
    a = ap.parse_args()
    # The garbage-collector stress twin of a case runs beside it: each needs a folder of its own.
    work = os.path.join(a.work, a.case + ("-gcstress" if os.environ.get("MIVO_GC_STRESS") else ""))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = CASES[a.case](a, work)
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
