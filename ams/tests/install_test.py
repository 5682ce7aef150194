#!/usr/bin/env python3
"""The installer through the default `mivo`'s command line, in a fresh device root per case:
local installs of a descriptor and archive ("file:////ABS/x.jad" with four slashes, and a plain
absolute path), the files and database entry they leave (and no temporary file), -installrun,
-list, -run and -remove of the installed suite, updates (the same version asks, -force
updates, an older version is refused without -force), the space "MIDlet-Data-Size" reserves, the
memory measurement of -memInstall, and the roll-back of failed commits.

usage: install_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR"""
import base64
import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import zipfile

import stored_image_file
from ams_device import FAILURES, PAST_SPLASH, DeviceRoot, check, png_pixels, run_parts
from ota_server import OtaServer, Reply

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "io", "tests"))
from servers import stalled_port  # noqa: E402  (the connection tests' stalled listener)

JAD_TYPE = "text/vnd.sun.j2me.app-descriptor"
JAR_TYPE = "application/java-archive"

TEMPORARY = ("t.p", "t.p.jah", "t.p.obj", "t.p.journal", "selector.wrt")


def descriptor(jar_size, name="Hello", version="1.0", jar_url="hello.jar", midlet="Hello, /hello.png, hello.HelloMIDlet",
               extra=()):
    lines = ["MIDlet-Name: " + name, "MIDlet-Vendor: mivo tests", "MIDlet-Version: " + version,
             "MIDlet-Jar-URL: " + jar_url, "MIDlet-Jar-Size: %d" % jar_size, "MIDlet-1: " + midlet,
             "MicroEdition-Profile: MIDP-2.0", "MicroEdition-Configuration: CLDC-1.1"] + list(extra)
    return ("\n".join(lines) + "\n").encode("utf-8")


def patched_jar(src, dst, **changes):
    """A copy of the JAR whose manifest has the attributes changed (name with '_' for '-', None drops)."""
    changes = dict((k.replace("_", "-"), v) for k, v in changes.items())
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                lines = []
                for line in data.decode("utf-8").splitlines():
                    key = line.split(":", 1)[0]
                    if key in changes:
                        if changes[key] is not None:
                            lines.append(key + ": " + changes.pop(key))
                        else:
                            changes.pop(key)
                    elif line:
                        lines.append(line)
                lines += [k + ": " + v for k, v in changes.items() if v is not None]
                data = ("\n".join(lines) + "\n").encode("utf-8")
            zout.writestr(item, data)
    return dst


def signed_jar(src, dst, extra_entries):
    """A copy of the JAR with extra_entries small resources added and a manifest as a signing tool
    leaves it: the main section, then a section with a digest for every entry."""
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        entries = [(i.filename, zin.read(i.filename)) for i in zin.infolist() if i.filename != "META-INF/MANIFEST.MF"]
        entries += [("res/r%05d.bin" % i, b"%d" % i) for i in range(extra_entries)]
        main = zin.read("META-INF/MANIFEST.MF").decode("utf-8").replace("\r\n", "\n").rstrip("\n")
        sections = ["Name: %s\nSHA-256-Digest: %s\n" % (name, base64.b64encode(hashlib.sha256(data).digest()).decode())
                    for name, data in entries]
        zout.writestr("META-INF/MANIFEST.MF", (main + "\n\n" + "\n".join(sections)).encode("utf-8"))
        for name, data in entries:
            zout.writestr(name, data)
    return dst


def reasons(log):
    """The reasons failed installs gave on stderr ("mivo: cannot install ADDRESS: REASON")."""
    return [l.split(": ", 2)[2] for l in log if l.startswith("mivo: cannot install ") and l.count(": ") >= 2]


class Device(DeviceRoot):
    """A device root with an "inbox" folder of suites to install (device path /inbox/)."""

    def __init__(self, args):
        DeviceRoot.__init__(self, args, "mivo-install-")
        self.inbox = os.path.join(self.root, "inbox")
        os.makedirs(self.inbox)

    def put(self, name, data):
        with open(os.path.join(self.inbox, name), "wb") as f:
            f.write(data)

    def put_suite(self, jar, jad_name="hello.jad", manifest=None, **fields):
        """The archive (its manifest changed by the dict manifest) and a descriptor for it."""
        target = os.path.join(self.inbox, os.path.basename(jar))
        if manifest:
            patched_jar(jar, target, **manifest)
        else:
            shutil.copy(jar, target)
        fields.setdefault("jar_url", os.path.basename(jar))
        self.put(jad_name, descriptor(os.path.getsize(target), **fields))


SUITE_FILES = ["s1_.jah", "s1_.obj", "s1_suite.utf", "selector.utf"]


def local_install(args):
    for address in ("file:////inbox/hello.jad", "/inbox/hello.jad"):
        dev = Device(args)
        dev.put_suite(args.hello)
        out, status, log = dev.run("-install", address, "-force")
        check("-install " + address, (out, status, dev.files()), ([], 3, SUITE_FILES), log)
        out, status, log = dev.run("-list")
        check("-list after -install " + address, (out[:9], status), ([
            "[1]", "  Name: Hello", "  Vendor: mivo tests", "  Version: 1.0", "  Storage name: s1_",
            "  Commands: -run 1, -remove 1, -rename 1 NAME", out[6] if len(out) > 6 else "",
            "  Installed From: file:////inbox/hello.jad", "  MIDlets:"], 3), log)
        out, status, log = dev.run("-run", "1")
        check("-run 1 after -install " + address, (out, status), (["Hello from Hello 1.0"], 3), log)
        dev.close()

    # A signed archive's manifest has a section for each of its files: 5000 of them are not
    # attributes of the suite and do not count against the attributes' limit.
    dev = Device(args)
    signed_jar(args.hello, os.path.join(dev.inbox, "hello.jar"), 5000)
    dev.put("hello.jad", descriptor(os.path.getsize(os.path.join(dev.inbox, "hello.jar"))))
    out, status, log = dev.run("-install", "/inbox/hello.jad")
    out2, status2, log2 = dev.run("-run", "1")
    check("-install and -run of a suite whose manifest has 5000 entry sections", (status, status2, out2),
          (3, 3, ["Hello from Hello 1.0"]), log + log2)
    dev.close()

    # Stored code that another build of mivo wrote (its run-time image, or the VM's words, lie
    # elsewhere: the identity word differs; the image whole, its seal made over it) is not loaded,
    # and the installed archive keeps no classes: the command says to install the suite again, in
    # one line and with status 4.
    dev = Device(args)
    dev.put_suite(args.hello)
    dev.run("-install", "/inbox/hello.jad", "-force")
    obj = os.path.join(dev.base, "s1_.obj")
    with open(obj, "rb") as f:
        image, name, archive = stored_image_file.unseal(f.read())
    image = image[:4] + bytes(b ^ 0x5A for b in image[4:8]) + image[8:]
    with open(obj, "wb") as f:
        f.write(stored_image_file.seal(image, name, archive))
    out, status, log = dev.run("-run", "1")
    told = [l for l in log if "Hello was compiled by another build of mivo: install it again" in l]
    check("-run 1 of a suite whose stored code another build wrote", (out, status, len(told)), ([], 4, 1), log)
    # In the manager's list the same suite offers no Open; selecting it shows the reason in an
    # alert, nothing is started, and the session goes on.
    out, status, log = dev.run(script=PAST_SPLASH + "key RETURN\nuntil idle\nwait 1000\nuntil idle\ndump screen\n")
    alert = out[out.index("javax.microedition.lcdui.Alert"):][:4] if "javax.microedition.lcdui.Alert" in out else out
    # A start that was tried and refused would have said so on the console too.
    started = [l for l in log if not l.startswith("[JAVA]") and "install it again" in l]
    check("a suite whose stored code another build wrote, opened from the manager", (alert, started, status), ([
        "javax.microedition.lcdui.Alert", "  title = Error", "  ticker = null",
        "  string = Hello was compiled by another build of mivo: install it again"], [], 3), log)
    dev.close()

    dev = Device(args)
    dev.put_suite(args.hello)
    shot = os.path.join(dev.root, "screen.png")
    out, status, log = dev.run("-installrun", "file:////inbox/hello.jad", env={"MIVO_SCREEN": "176x208", "MIVO_SHOT": shot},
                               script=PAST_SPLASH)
    check("-installrun", (out, status, dev.files()), (["Hello from Hello 1.0"], 3, SUITE_FILES), log)
    # Its first screen reached the headless front end: green in the middle of the Canvas.
    width, height, rows = png_pixels(shot) if os.path.exists(shot) else (0, 0, [])
    middle = tuple(rows[height // 2][width // 2 * 3:width // 2 * 3 + 3]) if rows else (1, 0, 1)
    check("-installrun shows the first screen", (width, height, middle[0] == 0 and middle[1] >= 0x98 and middle[2] == 0),
          (176, 208, True), log)
    out, status, log = dev.run("-remove", "1")
    check("-remove 1 of an installed suite", (out, status, dev.files()), ([], 3, ["selector.utf"]), log)
    dev.close()

    # A MIDlet's platform request for a suite's address is the installer's, also over http.
    dev = Device(args)
    dev.put_suite(args.requester, jad_name="requester.jad", name="Requester", midlet="Requester, , requester.Requester",
                  extra=["Request-URL: http://127.0.0.1:9/other.jad"])
    dev.run("-install", "file:////inbox/requester.jad")
    out, status, log = dev.run("-run", "1")
    check("platformRequest of an http .jad address asks for an install", out[:1],
          ["platformRequest http://127.0.0.1:9/other.jad: true"], log)
    dev.close()

    # An archive alone: its manifest stands for the descriptor.
    dev = Device(args)
    dev.put_suite(args.twins, jad_name="unused.jad", name="Twins",
                  manifest={"MicroEdition_Profile": "MIDP-2.0", "MicroEdition_Configuration": "CLDC-1.0"})
    out, status, log = dev.run("-install", "file:////inbox/twins.jar")
    out2, status2, log2 = dev.run("-run", "1", "-midletNum", "1")
    check("-install of an archive alone, then -run", (out, status, out2),
          ([], 3, ["First of Twins runs once: Y"]), log + log2)
    dev.close()


def updates(args):
    dev = Device(args)
    dev.put_suite(args.hello, version="1.1", manifest={"MIDlet_Version": "1.1"})
    dev.run("-install", "file:////inbox/hello.jad")
    cases = [
        ("1.1", [], ["This version of the application is already installed (-force installs it)"], 4, "1.1"),
        ("1.1", ["-force"], [], 3, "1.1"),
        ("1.0", [], ["The application is an older version of one that is already installed (-force installs it)"], 4,
         "1.1"),
        ("1.2", [], ["The application is a newer version of one that is already installed (-force installs it)"], 4,
         "1.1"),
        ("1.0", ["-force"], [], 3, "1.0"),
        ("1.2", ["-force"], [], 3, "1.2"),
    ]
    for version, options, expected, want, installed in cases:
        dev.put_suite(args.hello, version=version, manifest={"MIDlet_Version": version})
        out, status, log = dev.run("-install", "file:////inbox/hello.jad", *options)
        listed, _, _ = dev.run("-list")
        check("update to %s %s" % (version, " ".join(options)),
              (out + reasons(log), status, listed[3] if len(listed) > 3 else None, dev.files()),
              (expected, want, "  Version: " + installed, SUITE_FILES), log)
    dev.close()


def data_size_and_memory(args):
    """The space "MIDlet-Data-Size" reserves in the suite's first store file, at install and grown
    by an update; -memInstall measures the compilation's memory before compiling."""
    dev = Device(args)
    store = os.path.join(dev.base, "s1__d0.db")
    dev.put_suite(args.hello, extra=["MIDlet-Data-Size: 1000"])
    out, status, log = dev.run("-install", "file:////inbox/hello.jad", "-memInstall")
    estimated = [l for l in out if l.startswith("Estimated limited heap size: ") and l.endswith(" Kbytes.")]
    check("-memInstall measures, then installs", (out[:1], out[-1:], len(estimated), status, os.path.exists(store)),
          (["Preparing for memory efficiency measurements. Please wait."], ["Memory efficiency measurements done."],
           1, 3, True), log)
    check("the reserved space of a new suite", os.path.getsize(store) if os.path.exists(store) else None, 1072, log)
    dev.put_suite(args.hello, version="1.1", manifest={"MIDlet_Version": "1.1"}, extra=["MIDlet-Data-Size: 5000"])
    out, status, log = dev.run("-install", "file:////inbox/hello.jad", "-force")
    check("an update reserves its larger space", (status, os.path.getsize(store) if os.path.exists(store) else None),
          (3, 5072), log)
    dev.close()


def snapshot(dev):
    """Every file of the base directory with its bytes (directories as None)."""
    out = {}
    for name in dev.files():
        path = os.path.join(dev.base, name)
        out[name] = open(path, "rb").read() if os.path.isfile(path) else None
    return out


def block(path):
    """A directory (not empty, so no deletion removes it) where the installer wants a file."""
    os.makedirs(path)
    open(os.path.join(path, "x"), "wb").close()


def failed_commits(args):
    # A new install whose commit fails (its attributes cannot be written) leaves none of its files.
    dev = Device(args)
    dev.put_suite(args.hello)
    block(os.path.join(dev.base, "s1_suite.utf"))
    out, status, log = dev.run("-install", "file:////inbox/hello.jad")
    listed, _, _ = dev.run("-list")
    check("a failed commit of a new suite leaves none of its files",
          (status, [f for f in dev.files() if f != "selector.utf"], listed),
          (4, ["s1_suite.utf"], ["** No MIDlet Suites installed"]), log)
    dev.close()

    # A failed update leaves the installed suite, its entry and its record stores as they were.
    dev = Device(args)
    dev.put_suite(args.hello)
    dev.run("-install", "file:////inbox/hello.jad")
    with open(os.path.join(dev.base, "s1__d0.db"), "wb") as f:
        f.write(b"RMS0 the suite's data")
    before = snapshot(dev)
    dev.put_suite(args.hello, version="1.1", manifest={"MIDlet_Version": "1.1"})
    blocker = os.path.join(dev.base, "t.p.oldsuite.utf")  # the old attributes cannot move aside
    block(blocker)
    out, status, log = dev.run("-install", "file:////inbox/hello.jad", "-force")
    shutil.rmtree(blocker)
    ran, _, log2 = dev.run("-run", "1")
    check("a failed update leaves the suite and its data as they were",
          (status, snapshot(dev) == before, ran), (4, True, ["Hello from Hello 1.0"]), log + log2)
    dev.close()

    # An update whose rewritten archive cannot be written keeps its archive and runs its own code,
    # not the old suite's stored image.
    dev = Device(args)
    dev.put_suite(args.hello)
    dev.run("-install", "file:////inbox/hello.jad")
    newer = os.path.join(dev.root, "newer.jar")
    patched_jar(args.hello, newer, MIDlet_Version="1.1", MIDlet_1="First, , twins.First")
    with zipfile.ZipFile(newer, "a") as z, zipfile.ZipFile(args.twins) as t:
        z.writestr("twins/First.class", t.read("twins/First.class"))
    dev.put_suite(newer, version="1.1", midlet="First, , twins.First")
    block(os.path.join(dev.base, "t.p.jah"))
    out, status, log = dev.run("-install", "file:////inbox/hello.jad", "-force")
    shutil.rmtree(os.path.join(dev.base, "t.p.jah"))
    ran, _, log2 = dev.run("-run", "1")
    check("an update that keeps its archive runs the new code",
          (status, [f for f in dev.files() if f.startswith("s1_")], ran),
          (3, ["s1_suite.jar", "s1_suite.utf"], ["First of Hello runs once: null"]), log + log2)
    dev.close()


def preinstallation(args):
    """No suite database and a preinstall folder: the start installs every descriptor in it,
    archives from the folder itself (their descriptors name an address nobody answers)."""
    dev = Device(args)
    folder = os.path.join(dev.root, "Windows", "JPreinstall")
    os.makedirs(folder)
    for name in ("Hello", "Second"):
        jar = os.path.join(folder, name.lower() + ".jar")
        patched_jar(args.hello, jar, MIDlet_Name=name)
        with open(os.path.join(folder, name.lower() + ".jad"), "wb") as f:
            f.write(descriptor(os.path.getsize(jar), name=name, jar_url="http://127.0.0.1:9/x/" + name.lower() + ".jar"))
    shutil.copy(args.hello, os.path.join(folder, "lonely.jar"))  # archives alone are not taken
    out, status, log = dev.run()
    listed, _, _ = dev.run("-storageNames")
    database = dev.database()
    check("preinstallation of a folder", (sorted(listed), database.count("preinstalled=Y"), database.count("removable=N")),
          (sorted(["s1_", "s2_", "    [1.1] Hello", "    [2.1] Hello"]), 2, 2), log)
    # The first descriptor of the listing is installed: the folder counts as done.
    before = snapshot(dev)
    out, status, log = dev.run("-preinstall", "/Windows/JPreinstall/")
    check("preinstallation of a folder already done", snapshot(dev) == before, True, log)
    dev.close()

    # A descriptor whose archive is nowhere stops the preinstallation on the manager's screen: its
    # message on the console and in an error alert (dismissed, it ends the manager); the suite
    # installed before it stays.
    dev = Device(args)
    folder = os.path.join(dev.root, "pre")
    os.makedirs(folder)
    with open(os.path.join(folder, "a.jad"), "wb") as f:
        f.write(descriptor(1000, name="Missing", jar_url="http://127.0.0.1:9/x/missing.jar"))
    shutil.copy(args.hello, os.path.join(folder, "hello.jar"))
    with open(os.path.join(folder, "b.jad"), "wb") as f:
        f.write(descriptor(os.path.getsize(args.hello), jar_url="hello.jar"))
    out, status, log = dev.run("-preinstall", "/pre/", script=PAST_SPLASH + "dump screen\nkey F1\nuntil idle\n")
    said = [l for l in log if l.startswith("mivo: cannot preinstall /pre/a.jad: ")]
    database = dev.database() if "selector.utf" in dev.files() else ""
    check("a failing descriptor stops the preinstallation", (len(said), status, "javax.microedition.lcdui.Alert" in out,
                                                             "suite=Hello" in database, "Missing" in database),
          (1, 4, True, True, False), log)
    dev.close()

    # The progress form while an archive is on its way (the server holds it), and its cancel: the
    # download ends at once (not on the read's 30 s time-out), nothing is installed and no
    # temporary file stays. The time is counted from the archive's request, not from the start:
    # a loaded machine may take longer than the time-out to start the VM.
    server = OtaServer()
    server.route("/p/held.jar", Reply(silent=True))
    dev = Device(args)
    folder = os.path.join(dev.root, "pre")
    os.makedirs(folder)
    with open(os.path.join(folder, "held.jad"), "wb") as f:
        f.write(descriptor(os.path.getsize(args.hello), name="Held", jar_url=server.url("/p/held.jar")))
    out, status, log = dev.run("-preinstall", "/pre/", script=PAST_SPLASH + "dump screen\nkey F1\nuntil idle\n")
    took = time.time() - server.requests[0].when if server.requests else 0
    server.released.set()
    check("the preinstallation's progress form, cancelled during a download",
          (out[:4], status, took < 20, [r.path for r in server.requests], [f for f in dev.files() if f.startswith("t.p")],
           "selector.utf" in dev.files() and "Held" in dev.database()),
          (["javax.microedition.lcdui.Form", "  title = Preinstallation", "  ticker = null", "  size = 3"], 3, True,
           ["/p/held.jar"], [], False), log)
    dev.close()


def over_the_air(args):
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    notify = server.url("/notify")

    def jad(jar_url="hello.jar", size=len(jar), extra=()):
        return descriptor(size, jar_url=jar_url, extra=["MIDlet-Install-Notify: " + notify] + list(extra))

    def install(name, routes, address, expected, reports, gets=None, options=()):
        server.reset()
        for path, replies in routes.items():
            server.route(path, *replies)
        dev = Device(args)
        # No input script: the command ends the VM itself, and a script's end would be the user's
        # exit request, which ends a VM that waits (a Retry-After, a slow server) a few seconds on.
        out, status, log = dev.run("-install", server.url(address), *options, script=None)
        installed = "s1_.obj" in dev.files()
        actual = (out + reasons(log), status, installed, server.reports())
        want = (expected, 3 if not expected else 4, not expected, [("/notify", r) for r in reports])
        if gets is not None:
            actual += (server.gets(),)
            want += (gets,)
        check("OTA " + name, actual, want, log)
        dev.close()

    ok_jad = [Reply(200, jad(), [("Content-Type", JAD_TYPE + "; charset=UTF-8")])]
    ok_jar = [Reply(200, jar, [("Content-Type", JAR_TYPE)])]
    install("descriptor and archive", {"/s/hello.jad": ok_jad, "/s/hello.jar": ok_jar}, "/s/hello.jad",
            [], ["900 Success"], ["/s/hello.jad", "/s/hello.jar"])
    install("archive alone", {"/s/hello.jar": ok_jar}, "/s/hello.jar", [], [], ["/s/hello.jar"])
    install("a descriptor address served as an archive", {"/s/suite": ok_jar}, "/s/suite", [], [],
            ["/s/suite", "/s/suite"])
    install("archive address of the descriptor with spaces and %20",
            {"/s/hello.jad": [Reply(200, jad("%20%20hello world.jar%20"), [("Content-Type", JAD_TYPE)])],
             "/s/hello%20world.jar": ok_jar}, "/s/hello.jad", [], ["900 Success"],
            ["/s/hello.jad", "/s/hello%20world.jar"])

    def redirects(n, code=302):
        routes = {}
        for i in range(n):
            routes["/r%d" % i] = [Reply(code, b"", [("Location", server.url("/r%d" % (i + 1)))], "Moved")]
        routes["/r%d" % n] = ok_jad
        routes["/hello.jar"] = ok_jar
        return routes
    install("5 redirects followed", redirects(5), "/r0", [], ["900 Success"])
    install("the 6th redirect refused", redirects(6), "/r0",
            ["java.io.IOException: Failed to download %s HTTP response code: 302" % server.url("/r5")], [])
    install("305 never followed", redirects(1, 305), "/r0",
            ["java.io.IOException: Failed to download %s HTTP response code: 305" % server.url("/r0")], [])

    capped = OtaServer()
    capped.route("/s/hello.jad", Reply(503, b"", [("Retry-After", "120")], "Busy"),
                 Reply(200, descriptor(len(jar)), [("Content-Type", JAD_TYPE)]))
    capped.route("/s/hello.jar", *ok_jar)
    waited = {}

    def wait_capped():
        d = Device(args)
        d.run("-install", capped.url("/s/hello.jad"), script=None)
        times = [r.when for r in capped.requests if r.method == "GET" and r.path == "/s/hello.jad"]
        waited["seconds"] = times[1] - times[0] if len(times) == 2 else None
        d.close()
    capped_thread = threading.Thread(target=wait_capped)
    capped_thread.start()

    # A server that takes the request and never answers: the read timeout (30 s) ends the install.
    silent = OtaServer()
    silent.route("/s/hello.jad", Reply(silent=True))
    timed_out = {}

    def wait_silent():
        d = Device(args)
        timed_out["run"] = d.run("-install", silent.url("/s/hello.jad"), script=None)
        d.close()
        silent.released.set()
    silent_thread = threading.Thread(target=wait_silent)
    silent_thread.start()

    # An address that never completes a connect (a listener whose backlog is full drops the
    # SYNs): the connect is part of the silence, so the same 30 s end the install, not the
    # system's connect time-out of about two minutes.
    stalled_sockets = []
    stalled_url = "http://127.0.0.1:%d/s/hello.jad" % stalled_port(stalled_sockets)

    def wait_stalled():
        d = Device(args)
        begun = time.time()
        timed_out["stalled"] = d.run("-install", stalled_url, script=None)
        timed_out["stalled seconds"] = time.time() - begun
        d.close()
    stalled_thread = threading.Thread(target=wait_stalled)
    stalled_thread.start()

    start = time.time()
    install("503 with Retry-After 2, then the descriptor",
            {"/s/hello.jad": [Reply(503, b"", [("Retry-After", "2")], "Busy")] + ok_jad, "/s/hello.jar": ok_jar},
            "/s/hello.jad", [], ["900 Success"], ["/s/hello.jad", "/s/hello.jad", "/s/hello.jar"])
    check("OTA Retry-After 2 waited", time.time() - start >= 2, True)

    errors = [
        ("401 Basic", {"/s/hello.jad": [Reply(401, b"", [("WWW-Authenticate", 'Basic realm="x"')])]},
         ["Authentication required or failed"], []),
        ("401 without WWW-Authenticate", {"/s/hello.jad": [Reply(401, b"")]},
         ["Authentication required or failed"], []),
        ("401 Digest", {"/s/hello.jad": [Reply(401, b"", [("WWW-Authenticate", 'Digest realm="x"')])]},
         ["Cannot authenticate with the server, unsupported scheme"], []),
        ("403 descriptor", {"/s/hello.jad": [Reply(403, b"")]}, ["HTTP 403 Forbidden"], []),
        ("404 descriptor", {}, ["JAD not found"], []),
        ("406 descriptor", {"/s/hello.jad": [Reply(406, b"")]},
         ["JAD did not have the correct media type, it had 406"], []),
        ("500 descriptor", {"/s/hello.jad": [Reply(500, b"")]}, ["HTTP error"], []),
        ("descriptor served as text", {"/s/hello.jad": [Reply(200, jad(), [("Content-Type", "text/plain")])]},
         ["JAD did not have the correct media type, it had text/plain"], []),
        ("descriptor with a content encoding",
         {"/s/hello.jad": [Reply(200, jad(), [("Content-Type", JAD_TYPE), ("Content-Encoding", "gzip")])]},
         ["Unsupported content encoding."], []),
        ("403 archive", {"/s/hello.jad": ok_jad, "/s/hello.jar": [Reply(403, b"")]}, ["HTTP 403 Forbidden"],
         ["951 Forbidden"]),
        ("404 archive", {"/s/hello.jad": ok_jad}, ["JAR not found"], ["907 Invalid JAR"]),
        ("503 archive", {"/s/hello.jad": ok_jad, "/s/hello.jar": [Reply(503, b"")]}, ["HTTP error"],
         ["950 Server Error"]),
        ("archive Content-Length other than MIDlet-Jar-Size",
         {"/s/hello.jad": [Reply(200, jad(size=len(jar) + 1), [("Content-Type", JAD_TYPE)])], "/s/hello.jar": ok_jar},
         ["The Jar downloaded was not the size in the JAD"], ["904 JAR size mismatch"]),
        ("archive shorter than its Content-Length",
         {"/s/hello.jad": ok_jad, "/s/hello.jar": [Reply(200, jar[:100], [("Content-Length", str(len(jar)))], close=True)]},
         ["Loss of service"], ["903 Loss of Service"]),
    ]
    for name, routes, expected, reports in errors:
        install(name, routes, "/s/hello.jad", expected, reports)

    # Retry-After below 1 is no Retry-After (it was asked again without end), and a server that
    # stays busy is asked six times in all.
    for value in ("0", "-1"):
        install("503 with Retry-After " + value, {"/s/hello.jad": [Reply(503, b"", [("Retry-After", value)], "Busy")]},
                "/s/hello.jad", ["HTTP error"], [], ["/s/hello.jad"])
    install("503 with Retry-After 1 for ever", {"/s/hello.jad": [Reply(503, b"", [("Retry-After", "1")], "Busy")]},
            "/s/hello.jad", ["HTTP error"], [], ["/s/hello.jad"] * 6)
    # Interim replies (102, 103) before the final one are skipped.
    install("interim replies before the descriptor",
            {"/s/hello.jad": [Reply(200, jad(), [("Content-Type", JAD_TYPE)], interim=(102, 103))],
             "/s/hello.jar": [Reply(200, jar, [("Content-Type", JAR_TYPE)], interim=(103,))]},
            "/s/hello.jad", [], ["900 Success"], ["/s/hello.jad", "/s/hello.jar"])

    capped_thread.join()
    check("OTA Retry-After 120 waits 60 s", waited.get("seconds") is not None and 60 <= waited["seconds"] < 75, True,
          ["waited %r s between the two requests" % waited.get("seconds")])
    silent_thread.join()
    out, status, log = timed_out["run"]
    check("OTA a server that never answers ends the install", (out + reasons(log), status), (["Loss of service"], 4), log)
    stalled_thread.join()
    for sock in stalled_sockets:
        sock.close()
    out, status, log = timed_out["stalled"]
    check("OTA an address that never takes the connection ends the install before the system's connect time-out",
          (out + reasons(log), status, timed_out["stalled seconds"] < 100), (["Loss of service"], 4, True),
          log + ["took %.0f s" % timed_out["stalled seconds"]])

    # The states an install goes through.
    server.reset()
    for path, replies in {"/s/hello.jad": ok_jad, "/s/hello.jar": ok_jar, "/s/HELLO.JAR": ok_jar,
                          "/s/suite": ok_jar}.items():
        server.route(path, *replies)
    dev = Device(args)
    out, status, log = dev.run(*["cancel-trace:" + server.url(p) for p in ("/s/hello.jad", "/s/HELLO.JAR", "/s/suite")],
                               vm=args.probe, script=None)
    check("OTA state traces", out, [
        "hello.jad: installed, states 0 1 5 6 7 2 24 8 10 9 11 12 13 14 15 17 18 19",
        "HELLO.JAR: installed, states 0 3 4 5 6 7 2 24 8 10 9 11 12 17 18 19",
        "suite: installed, states 0 1 3 4 5 6 7 2 24 8 10 9 11 12 17 18 19"], log)
    dev.close()

    # Cancelling while the archive comes, and once the commit point is passed.
    server.reset()
    for path, replies in {"/s/hello.jad": ok_jad, "/s/hello.jar": ok_jar}.items():
        server.route(path, *replies)
    dev = Device(args)
    out, status, log = dev.run("cancel-download:" + server.url("/s/hello.jad"),
                               "cancel-commit:" + server.url("/s/hello.jad"), vm=args.probe, script=None)
    check("OTA cancel before and after the commit point", (out, server.reports()),
          (["cancel while downloading: true", "hello.jad: 74 null | Reason = 74",
            "hello.jad: installed, cancel after the commit point: false"],
           [("/notify", "902 User Cancelled"), ("/notify", "900 Success")]), log)
    dev.close()

    # Basic authorisation with the command line's credentials.
    server.reset()
    server.protect("/p/hello.jad", "user", "pa:ss", jad(), JAD_TYPE)
    server.route("/p/hello.jar", *ok_jar)
    dev = Device(args)
    out, status, log = dev.run("-install", server.url("/p/hello.jad"), "-username", "user", "-password", "pa:ss")
    check("OTA Basic authorisation", (out, status, "s1_.obj" in dev.files()), ([], 3, True), log)
    dev.close()

    # A report the server does not take is kept (key "", 9 retries) and sent by the next install.
    server.reset()
    server.drop_posts = 1
    for path, replies in {"/s/hello.jad": ok_jad, "/s/hello.jar": ok_jar}.items():
        server.route(path, *replies)
    dev = Device(args)
    dev.run("-install", server.url("/s/hello.jad"))
    kept = open(os.path.join(dev.base, "notify.data"), "rb").read() if "notify.data" in dev.files() else b""
    check("OTA undelivered report kept", kept,
          b"\x00\x00\x00\x09\x01\x00\x00\x00\x0b900 Success" + struct.pack(">H", len(notify)) + notify.encode())
    out, status, log = dev.run("-install", server.url("/s/hello.jad"), "-force")
    check("OTA kept report sent again by the next install",
          (server.reports(), "notify.data" in dev.files()),
          ([("/notify", "900 Success"), ("/notify", "900 Success")], False), log)
    dev.close()



def lie_about_size(entry, size=0x7FFFFFF0):
    """An archive transform: the central directory declares `size` uncompressed bytes for entry."""
    def transform(data):
        name = entry.encode("utf-8")
        at = data.find(b"PK\x01\x02")
        while at >= 0:
            length = struct.unpack_from("<H", data, at + 28)[0]
            if data[at + 46:at + 46 + length] == name:
                return data[:at + 24] + struct.pack("<I", size) + data[at + 28:]
            at = data.find(b"PK\x01\x02", at + 4)
        raise ValueError(entry + " not in the archive")
    return transform


def damage_entry(entry):
    """An archive transform: the stored or deflated data of entry has its middle byte flipped."""
    def transform(data):
        name = entry.encode("utf-8")
        at = data.find(b"PK\x03\x04")
        while at >= 0:
            n, extra = struct.unpack_from("<HH", data, at + 26)
            if data[at + 30:at + 30 + n] == name:
                size = struct.unpack_from("<I", data, at + 18)[0]
                middle = at + 30 + n + extra + size // 2
                return data[:middle] + bytes([data[middle] ^ 0x55]) + data[middle + 1:]
            at = data.find(b"PK\x03\x04", at + 4)
        raise ValueError(entry + " not in the archive")
    return transform


def add_bomb(entry, declared=200 << 20):
    """An archive transform: a class entry of 1000 deflated zero bytes is added whose directory
    declares `declared` bytes, past what those bytes can inflate to (a zip bomb's lie)."""
    def transform(data):
        out = io.BytesIO()
        with zipfile.ZipFile(io.BytesIO(data)) as old, zipfile.ZipFile(out, "w") as new:
            for info in old.infolist():
                new.writestr(info, old.read(info.filename))
            new.writestr(entry, b"\0" * 1000, zipfile.ZIP_DEFLATED)
        return lie_about_size(entry, declared)(out.getvalue())
    return transform


def corrupt_class_line(entry):
    """The probe line of an archive whose class entry cannot be read whole: reason 36 with the
    entry and why (its sizes read from the archive at the path the line is asked for)."""
    def line(jar):
        with zipfile.ZipFile(jar) as z:
            info = z.getinfo(entry)
        if info.file_size > 1032 * info.compress_size:  # more than deflate can give
            why = "its directory declares %d bytes, more than its %d bytes of data can inflate to" % (
                info.file_size, info.compress_size)
        else:
            why = "its data does not inflate to the %d bytes and CRC-32 its directory declares" % info.file_size
        return "36 null | JAR is corrupt: %s: %s" % (entry, why)
    return line


def attributes(count, prefix="X-Many-"):
    """count extra attributes, as descriptor lines or manifest changes."""
    return ["%s%d: v" % (prefix, i) for i in range(count)]


# Broken suites: (name, descriptor changes, manifest changes, expected status report, expected
# probe line[, archive transform]). Changes map an attribute to its new value (None drops it);
# "+NAME" adds a line as it stands ("+" alone: a raw line, or a list of them). The probe line is
# reason, extra1 and English text; the transform (bytes to bytes) changes the archive file.
MISSING = "A required attribute is missing"
MISMATCH = "An attribute in the JAR manifest does not match the one in the JAD"
FORMAT = "A key or value is not in the proper format"
BROKEN = [
    ("no-name", {"MIDlet-Name": None}, {}, "906 Invalid Descriptor", "13 MIDlet-Name | " + MISSING),
    ("no-vendor", {"MIDlet-Vendor": None}, {}, "906 Invalid Descriptor", "14 MIDlet-Vendor | " + MISSING),
    ("no-version", {"MIDlet-Version": None}, {}, "906 Invalid Descriptor", "15 MIDlet-Version | " + MISSING),
    ("no-jar-url", {"MIDlet-Jar-URL": None}, {}, "906 Invalid Descriptor", "18 MIDlet-Jar-URL | " + MISSING),
    ("no-jar-size", {"MIDlet-Jar-Size": None}, {}, "906 Invalid Descriptor", "21 MIDlet-Jar-Size | " + MISSING),
    ("bad-jar-size", {"MIDlet-Jar-Size": "12x"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    ("four-part-version", {"MIDlet-Version": "1.0.0.1"}, {}, "906 Invalid Descriptor",
     "16 null | Error authenticating the application suite"),
    ("empty-version-part", {"MIDlet-Version": "1..0"}, {}, "906 Invalid Descriptor",
     "16 null | Error authenticating the application suite"),
    ("space-before-colon", {"+": "MIDlet-Info-URL : x"}, {}, "906 Invalid Descriptor", "28 null | " + FORMAT),
    ("control-in-value", {"MIDlet-Description": "a\x01b"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    ("other-environment", {"Runtime-Execution-Environment": "CDC"}, {},
     "908 Incompatible Configuration or Profile", "98 null | Reason = 98"),
    ("long-delete-notify", {"MIDlet-Delete-Notify": "http://x/" + "d" * 250}, {}, "906 Invalid Descriptor",
     "79 null | MIDlet-Delete-Notify too long"),
    ("manifest-name", {}, {"MIDlet-Name": "Other"}, "905 Attribute Mismatch", "25 null | " + MISMATCH),
    ("manifest-version", {}, {"MIDlet-Version": "1.1"}, "905 Attribute Mismatch", "26 null | " + MISMATCH),
    ("manifest-vendor", {}, {"MIDlet-Vendor": "others"}, "905 Attribute Mismatch", "27 null | " + MISMATCH),
    ("manifest-without-name", {}, {"MIDlet-Name": None}, "905 Attribute Mismatch", "13 MIDlet-Name | " + MISSING),
    ("without-midlet", {"MIDlet-1": None}, {"MIDlet-1": None}, "905 Attribute Mismatch", "80 MIDlet-1 | " + MISSING),
    ("no-profile", {"MicroEdition-Profile": None}, {"MicroEdition-Profile": None}, "905 Attribute Mismatch",
     "42 MicroEdition-Profile | " + MISSING),
    ("no-configuration", {"MicroEdition-Configuration": None}, {"MicroEdition-Configuration": None}, "905 Attribute Mismatch",
     "41 MicroEdition-Configuration | " + MISSING),
    ("profile-3", {"MicroEdition-Profile": "MIDP-3.0"}, {"MicroEdition-Profile": "MIDP-3.0"}, "908 Incompatible Configuration or Profile",
     "40 null | Either the configuration or profile is not supported."),
    ("configuration-1.2", {"MicroEdition-Configuration": "CLDC-1.2"}, {"MicroEdition-Configuration": "CLDC-1.2"}, "908 Incompatible Configuration or Profile",
     "40 null | Either the configuration or profile is not supported."),
    ("midlet-without-class", {"MIDlet-1": "Hello, /hello.png,"}, {"MIDlet-1": "Hello, /hello.png,"}, "907 Invalid JAR", "29 null | " + FORMAT),
    ("midlet-without-name", {}, {"MIDlet-2": " , , hello.HelloMIDlet"}, "907 Invalid JAR", "29 null | " + FORMAT),
    ("permissions-differ", {"MIDlet-Permissions": "javax.microedition.io.Connector.http"},
     {"MIDlet-Permissions": "javax.microedition.io.Connector.socket"}, "905 Attribute Mismatch",
     "53 null | " + MISMATCH),
    ("push-not-a-midlet", {}, {"MIDlet-Push-1": "socket://:5000, hello.Other, *"}, "911 Push registration failure",
     "51 No MIDlet \"hello.Other\" found. | Reason = 51"),
    ("bad-data-size", {"MIDlet-Data-Size": "many"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    ("not-an-archive", {}, None, "907 Invalid JAR", "36 null | JAR is corrupt"),
    # The warning is abandoned: its stored cancellation goes out with the next install's flush.
    ("install-confirm", {"MIDlet-Install-Confirm": "sure?"}, {}, "902 User Cancelled", "warning 44"),
    ("name-twice", {"+": "MIDlet-Name: Other"}, {}, "900 Success", "installed"),
    ("other-attribute-differs", {"MIDlet-Description": "one"}, {"MIDlet-Description": "two"}, "900 Success",
     "installed"),
    ("configuration-1.0", {"MicroEdition-Configuration": "CLDC-1.0"}, {"MicroEdition-Configuration": "CLDC-1.0"}, "900 Success", "installed"),
    # Hostile suites: each used to end as a success that installed nothing, or to install
    # without the check that should have refused it.
    ("jar-size-0", {"MIDlet-Jar-Size": "0"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    ("jar-size-minus-1", {"MIDlet-Jar-Size": "-1"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    ("jar-size-minus-5", {"MIDlet-Jar-Size": "-5"}, {}, "906 Invalid Descriptor", "29 null | " + FORMAT),
    # A descriptor past the size the installer reads fails as it arrives (no attributes yet, so
    # no report): a megabyte line, and 100000 attributes.
    ("megabyte-descriptor-line", {"MIDlet-Description": "d" * 1100000}, {}, None, "28 null | " + FORMAT),
    ("descriptor-100000-attributes", {"+": attributes(100000)}, {}, None, "28 null | " + FORMAT),
    # Smaller ones fail at the reader's limit of a line; attributes are limited by their size
    # only, so 3000 short ones are read.
    ("long-descriptor-line", {"MIDlet-Description": "d" * 40000}, {}, "906 Invalid Descriptor", "28 null | " + FORMAT),
    ("descriptor-3000-attributes", {"+": attributes(3000)}, {}, "900 Success", "installed"),
    ("megabyte-manifest-line", {}, {"MIDlet-Description": "m" * 1100000}, "907 Invalid JAR", "36 null | JAR is corrupt"),
    ("manifest-100000-attributes", {}, dict((k, "v") for k in ("X-Many-%d" % i for i in range(100000))),
     "907 Invalid JAR", "36 null | JAR is corrupt"),
    ("manifest-3000-attributes", {}, dict((k, "v") for k in ("X-Many-%d" % i for i in range(3000))),
     "900 Success", "installed"),
    # A main section past the attributes' 256 KB (each line short): refused.
    ("manifest-300kb-of-attributes", {}, dict((k, "v" * 90) for k in ("X-Many-%d" % i for i in range(3000))),
     "907 Invalid JAR", "36 null | JAR is corrupt"),
    ("manifest-bomb-64mb", {}, {"MIDlet-Description": "b" * (64 << 20)}, "907 Invalid JAR", "36 null | JAR is corrupt"),
    ("manifest-size-lie", {}, {}, "907 Invalid JAR", "36 null | JAR is corrupt", lie_about_size("META-INF/MANIFEST.MF")),
    ("class-size-lie", {}, {}, "907 Invalid JAR", "36 null | JAR is corrupt", lie_about_size("hello/HelloMIDlet.class")),
    ("midlet-class-missing", {"MIDlet-1": "Hello, , hello.Missing"}, {"MIDlet-1": "Hello, , hello.Missing"},
     "907 Invalid JAR", "36 hello.Missing | JAR is corrupt"),
    # A class the compiler cannot read (its CRC fails), and a zip bomb's class whose directory
    # declares 200 MB that its few bytes cannot inflate to: a corrupt archive, said with the entry
    # and why (both used to say only "Reason = 61").
    ("class-damaged", {}, {}, "907 Invalid JAR", corrupt_class_line("hello/HelloMIDlet.class"),
     damage_entry("hello/HelloMIDlet.class")),
    ("class-bomb", {}, {}, "907 Invalid JAR", corrupt_class_line("hello/Bomb.class"), add_bomb("hello/Bomb.class")),
    ("after-the-hostile-ones", {}, {}, "900 Success", "installed"),
]


def wait_for_line(path, line, seconds=180):
    """Waits until the file holds the line; answers whether it came."""
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                if line in f.read().splitlines():
                    return True
        time.sleep(0.5)
    return False


def hand_over(args):
    """A second start's -ginstall reaches the manager that runs (headless, nobody at its screen):
    a host file named relative to the second start's folder, a file:/// device path and an http
    address are each installed there, without questions, and the manager says so on its terminal;
    a failure is said there too, and the manager runs on."""
    server = OtaServer()
    dev = Device(args)
    host = os.path.join(dev.root, "host")
    os.makedirs(host)
    shutil.copy(args.hello, os.path.join(host, "hello.jar"))
    dev.put_suite(args.requester, jad_name="requester.jad", name="Requester", midlet="Requester, , requester.Requester")
    remote = patched_jar(args.hello, os.path.join(dev.root, "remote.jar"), MIDlet_Name="Remote Hello")
    jar = open(remote, "rb").read()
    server.route("/r/remote.jad", Reply(200, descriptor(len(jar), name="Remote Hello", jar_url="remote.jar"),
                                        [("Content-Type", JAD_TYPE)]))
    server.route("/r/remote.jar", Reply(200, jar, [("Content-Type", JAR_TYPE)]))
    out_path, err_path = os.path.join(dev.root, "manager.out"), os.path.join(dev.root, "manager.err")
    cmd = ([args.emulator] if args.emulator else []) + [os.path.abspath(args.mivo)]
    env = dict(os.environ, MIVO_DEVICE_ROOT=dev.root)
    for name in ("MIVO_INPUT", "MIVO_SECONDS", "MIVO_WINDOW"):
        env.pop(name, None)
    with open(out_path, "w") as out, open(err_path, "w") as err:
        manager = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
    try:
        up = False
        end = time.time() + 120
        while not up and time.time() < end and manager.poll() is None:
            up = "runs headless" in open(err_path).read()
            time.sleep(0.2)
        check("the manager runs headless", up, True)
        for address, cwd, said, where in (
                ("hello.jar", host, "Installed Hello (storage name s1_; -run 1 runs it)", out_path),
                ("file:////inbox/requester.jad", None, "Installed Requester (storage name s2_; -run 2 runs it)", out_path),
                (server.url("/r/remote.jad"), None, "Installed Remote Hello (storage name s3_; -run 3 runs it)", out_path),
                ("http://127.0.0.1:9/x.jad", None, "mivo: cannot install http://127.0.0.1:9/x.jad: JAD server not found",
                 err_path)):
            _, status, said_out, err = dev.command("-ginstall", address, script=None, cwd=cwd)
            # The hand-over succeeded: said on standard output, as every command that succeeds.
            handed = [l for l in said_out if "handed to the running mivo" in l]
            check("-ginstall %s handed over" % address, (status, len(handed)), (3, 1), said_out + err)
            check("-ginstall %s: the running manager says" % address, wait_for_line(where, said), True,
                  open(out_path).read().splitlines() + open(err_path).read().splitlines())
        check("the manager runs on", manager.poll(), None)
    finally:
        manager.terminate()
        manager.wait(60)
    out, status, log = dev.run("-storageNames")
    check("the handed-over suites are installed", [l for l in out if not l.startswith(" ")], ["s1_", "s2_", "s3_"], log)
    dev.close()


def start_manager(dev, extra_env=None):
    """The manager of the device root run headless in the background, its standard output and
    error in files; answers (process, output path, error path)."""
    out_path, err_path = os.path.join(dev.root, "manager.out"), os.path.join(dev.root, "manager.err")
    cmd = ([dev.args.emulator] if dev.args.emulator else []) + [os.path.abspath(dev.args.mivo)]
    env = dict(os.environ, MIVO_DEVICE_ROOT=dev.root)
    for name in ("MIVO_INPUT", "MIVO_SECONDS", "MIVO_WINDOW"):
        env.pop(name, None)
    env.update(extra_env or {})
    with open(out_path, "w") as out, open(err_path, "w") as err:
        return subprocess.Popen(cmd, stdout=out, stderr=err, env=env), out_path, err_path


def hand_over_until_answered(dev, address, seconds=180):
    """-ginstall ADDRESS, again while the running manager is between two VM lives or not up yet;
    answers (status, standard error's lines) of the first other answer."""
    end = time.time() + seconds
    while True:
        _, status, _, err = dev.command("-ginstall", address, script=None)
        starting = any("is not running now" in l or "does not answer" in l for l in err)
        if not starting or time.time() > end:
            return status, err
        time.sleep(1)


def concurrent_hand_overs(args):
    """Two -ginstall at once each hear the truth: one told 3 has its suite installed, one told 4
    is told why and its suite is not installed. While one install's screens wait for the user, a
    second -ginstall is refused as busy (4), and the first install is still the one on screen
    when the session ends (it used to be dropped for the second, which both were told 3 for)."""
    dev = Device(args)
    host = os.path.join(dev.root, "host")
    os.makedirs(host)
    jars = dict((name, patched_jar(args.hello, os.path.join(host, name.lower() + ".jar"), MIDlet_Name=name))
                for name in ("First", "Second"))
    manager, out_path, err_path = start_manager(dev)
    try:
        end = time.time() + 120
        while "runs headless" not in open(err_path).read() and time.time() < end and manager.poll() is None:
            time.sleep(0.2)
        told = {}
        senders = [threading.Thread(target=lambda n=n: told.__setitem__(n, dev.command("-ginstall", jars[n], script=None)))
                   for n in jars]
        for t in senders:
            t.start()
        for t in senders:
            t.join()
        for name, (_, status, said_out, err) in sorted(told.items()):
            said = [l for l in said_out + err if "handed to the running mivo" in l or "did not take" in l]
            check("-ginstall %s at once: status 3 or 4 and one line saying which" % name,
                  status in (3, 4) and len(said) == 1, True, said_out + err)
            if status == 3:
                end = time.time() + 180
                while "Installed %s (" % name not in open(out_path).read() and time.time() < end:
                    time.sleep(0.5)
        check("the manager runs on", manager.poll(), None)
    finally:
        manager.terminate()
        manager.wait(60)
    out, status, log = dev.run("-list")
    for name, (_, status, _, err) in sorted(told.items()):
        check("%s told %d: installed exactly when told 3" % (name, status), any(l.startswith(name) or (" " + name) in l for l in out),
              status == 3, log + err)

    # Attended (a session of 180 s, room for a loaded machine's start and two hand-overs before
    # it ends): the first install's screens wait for an answer.
    dev.close()
    dev = Device(args)
    host = os.path.join(dev.root, "host")
    os.makedirs(host)
    for name in ("First", "Second"):
        jars[name] = patched_jar(args.hello, os.path.join(host, name.lower() + ".jar"), MIDlet_Name=name)
    manager, out_path, err_path = start_manager(dev, {"MIVO_SECONDS": "180"})
    try:
        # The manager owns the root once its channel's socket is there (a -ginstall before that
        # would itself become the first instance).
        socket_path = os.path.join(dev.root, ".instance", "Mivo_NativeUI.socket")
        end = time.time() + 120
        while not os.path.exists(socket_path) and time.time() < end and manager.poll() is None:
            time.sleep(0.2)
        status, err = hand_over_until_answered(dev, jars["First"])
        check("attended: the first -ginstall is taken", status, 3, err)
        status, err = hand_over_until_answered(dev, jars["Second"])
        check("attended: the second -ginstall is refused as busy",
              (status, any("installing another suite" in l for l in err)), (4, True), err)
        manager.wait(300)
    finally:
        if manager.poll() is None:
            manager.kill()
            manager.wait(60)
    said = open(out_path).read().splitlines() + open(err_path).read().splitlines()
    check("attended: the first install was on screen until the session ended",
          [l for l in said if "the session ended before the installer's questions were answered" in l and "first.jar" in l] != []
          and not [l for l in said if "second.jar" in l], True, said)
    dev.close()


def deletion_notice(args):
    """-remove is the manager's removal: the suite's files and entry go, its deletion notice is kept
    (no key, 1 retry) and the next install's flush sends it (it used to be dropped)."""
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    deleted = server.url("/deleted")
    jad = descriptor(len(jar), extra=["MIDlet-Install-Notify: " + server.url("/notify"), "MIDlet-Delete-Notify: " + deleted])
    server.route("/s/hello.jad", Reply(200, jad, [("Content-Type", JAD_TYPE)]))
    server.route("/s/hello.jar", Reply(200, jar, [("Content-Type", JAR_TYPE)]))
    dev = Device(args)
    dev.run("-install", server.url("/s/hello.jad"))
    out, status, log = dev.run("-remove", "1")
    kept = open(os.path.join(dev.base, "notify.data"), "rb").read() if "notify.data" in dev.files() else b""
    text = b"912 Deletion Notification"
    check("-remove keeps the deletion notice",
          (out, status, [f for f in dev.files() if f.startswith("s1_")], kept),
          ([], 3, [], b"\x00\x00\x00\x01\x00" + struct.pack(">H", len(text)) + text
           + struct.pack(">H", len(deleted)) + deleted.encode()), log)
    out, status, log = dev.run("-install", server.url("/s/hello.jad"))
    check("deletion notice sent by the next install", (server.reports(), "notify.data" in dev.files()),
          ([("/notify", "900 Success"), ("/deleted", "912 Deletion Notification"), ("/notify", "900 Success")],
           False), log)
    dev.close()


def broken_suites(args):
    server = OtaServer()
    dev = Device(args)
    addresses = []
    for case in BROKEN:
        name, jad_changes, manifest_changes = case[:3]
        jar = os.path.join(dev.inbox, name + ".jar")
        if manifest_changes is None:
            with open(jar, "wb") as f:
                f.write(b"PK\x03\x04 not an archive")
        else:
            patched_jar(args.hello, jar, **dict((k.replace("-", "_"), v) for k, v in manifest_changes.items()))
        if len(case) > 5:
            with open(jar, "rb") as f:
                data = case[5](f.read())
            with open(jar, "wb") as f:
                f.write(data)
        lines = descriptor(os.path.getsize(jar), jar_url=name + ".jar").decode("utf-8").splitlines()
        lines.append("MIDlet-Install-Notify: " + server.url("/notify/" + name))
        for key, value in jad_changes.items():
            if key == "+":
                lines.extend(value if isinstance(value, list) else [value])
                continue
            lines = [l for l in lines if not l.startswith(key + ":")]
            if value is not None:
                lines.append(key + ": " + value)
        dev.put(name + ".jad", ("\n".join(lines) + "\n").encode("utf-8"))
        addresses.append("file:////inbox/" + name + ".jad")
    out, log = [], []
    for i in range(0, len(addresses), 15):  # the launcher takes at most 20 arguments
        # No input script: the probe ends when its installs have. A script's "until idle" gives up
        # after 20 s of work, and its end, the user's exit request, stopped the probe 5 s later
        # in the middle of the large archives on a loaded machine.
        part, _, part_log = dev.run(*addresses[i:i + 15], vm=args.probe, script=None)
        out += part
        log += part_log
    reports = dict((path[len("/notify/"):], text) for path, text in server.reports())
    for i, (name, _, _, report, line) in enumerate(case[:5] for case in BROKEN):
        if callable(line):
            line = line(os.path.join(dev.inbox, name + ".jar"))
        check("broken suite " + name, (out[i] if i < len(out) else None, reports.get(name)),
              (name + ".jad: " + line, report), log if i >= len(out) else ())
    check("broken suites leave no temporary file", [f for f in dev.files() if f.startswith("t.p")], [])
    dev.close()


def main():
    return run_parts((local_install, updates, data_size_and_memory, failed_commits, preinstallation, broken_suites, over_the_air,
                      deletion_notice, hand_over, concurrent_hand_overs), "--twins", "--probe", "--requester")


if __name__ == "__main__":
    sys.exit(main())
