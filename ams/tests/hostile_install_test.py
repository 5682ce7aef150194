#!/usr/bin/env python3
"""Installs from a hostile suite and a hostile server: archives whose entries lie (a class that
inflates past any heap, names that climb out of their folder, names given twice) and servers that
never stop sending, trickle, loop their redirects or call an archive something else. Each install
must end in time, with status 3 and the suite listed or status 4 and a reason a user can act on,
and nothing may be written outside the device root. A descriptor naming one of the system's own
MIDlets installs but never runs it.

A status report to a server that never answers, or to an address of another scheme, never holds
the install; an archive address of another scheme is never opened, and one that climbs out of
the device root from a local descriptor finds nothing.

Under a umask of 0, in a device root opened to others, what the install writes is the user's
alone, and stored code every user may write is never run. A remote server never has the
installer reach this machine's own services. An archive placed in the suite
database by hand whose manifest inflates past any heap leaves the manager listing and running.

usage: hostile_install_test.py --mivo MIVO [--emulator QEMU] --hello JAR [--only NAME]"""
import copy
import io
import os
import shutil
import sys
import time
import warnings
import zipfile

from ams_device import HELLO, check, run_parts
from install_test import JAR_TYPE, JAD_TYPE, Device, descriptor, reasons
from ota_server import OtaServer, Reply, servers


def rebuilt(hello, extra=(), duplicate=(), apart=False):
    """The Hello archive with entries added ((name, bytes, method) each) or given twice (a name,
    or a dict of names to the second entry's bytes). Without apart both directory records of a
    doubled name point at the second copy (zipfile rewrites the one ZipInfo they share); with
    apart each points at its own."""
    out = io.BytesIO()
    with warnings.catch_warnings(), zipfile.ZipFile(hello) as zin, \
            zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        warnings.simplefilter("ignore")  # the duplicate names are the point
        for item in zin.infolist():
            data = zin.read(item.filename)
            zout.writestr(item, data)
            if item.filename in duplicate:
                second = copy.copy(item) if apart else item
                zout.writestr(second, duplicate[item.filename] if isinstance(duplicate, dict) else data)
        for name, data, method in extra:
            with_name = zipfile.ZipInfo(name)
            with_name.compress_type = method
            zout.writestr(with_name, data)
    return out.getvalue()


def bomb(size):
    """An archive entry's bytes: zeros that deflate to about a thousandth of their size."""
    return b"\0" * size


# Hostile archives, each installed alone as a local file: (name, archive bytes from the Hello
# JAR, the reason on stderr or None for an install that succeeds).
def archives(hello):
    d = zipfile.ZIP_DEFLATED
    return [
        # A class entry is refused before it is inflated: 64 MB of zeros are 64 KB of archive.
        ("class inflating to 64 MB", rebuilt(hello, [("hello/Bomb.class", bomb(64 << 20), d)]),
         "The application could not be compiled: hello.Bomb cannot be read: it inflates to 67108864 bytes, "
         "more than the 4194304 a class file may have"),
        # Resources stay compressed in the installed archive: the install reads none of them.
        ("resource inflating to 64 MB", rebuilt(hello, [("bomb.bin", bomb(64 << 20), d)]), None),
        # Entry names are looked up in the archive, never made into paths of the device.
        ("entry names climbing out", rebuilt(hello, [("../../../../../../tmp/%s/escaped" % ESCAPE, b"x", d),
                                                     ("/abs/olute", b"x", d), ("a\\..\\..\\b", b"x", d)]), None),
        # The later of two manifests is the one read: this one lacks the suite's attributes.
        ("manifest twice", rebuilt(hello, duplicate={"META-INF/MANIFEST.MF": b"Manifest-Version: 1.0\n"}),
         "A required attribute is missing"),
        ("class twice", rebuilt(hello, duplicate=("hello/HelloMIDlet.class",)), None),
        # Two records of one name, each with its own data: every reader (the installer's checks,
        # the compiler, the suite's resources) takes the first, so the signature's bytes and the
        # code that runs agree; a second copy that is no class at all, or a manifest without the
        # suite's attributes, is never read.
        ("class twice apart, the second no class", rebuilt(hello, duplicate={"hello/HelloMIDlet.class": b"junk"},
                                                           apart=True), None),
        ("manifest twice apart, the second empty", rebuilt(hello, duplicate={"META-INF/MANIFEST.MF": b""},
                                                          apart=True), None),
    ]


ESCAPE = "mivo-hostile-%d" % os.getpid()


def hostile_archives(args):
    sentinel = os.path.join("/tmp", ESCAPE)
    for name, data, reason in archives(args.hello):
        dev = Device(args)
        dev.put("suite.jar", data)
        start = time.time()
        out, status, log = dev.run("-install", "/inbox/suite.jar", "-force", script=None, timeout=600)
        installed = "s1_.obj" in dev.files()
        got = (reasons(log), status, installed, os.path.exists(sentinel))
        want = ([reason] if reason else [], 4 if reason else 3, reason is None, False)
        check("archive: %s (%.0f s)" % (name, time.time() - start), got, want, log[-20:])
        dev.close()
    shutil.rmtree(sentinel, ignore_errors=True)


def endless(chunked):
    """A body that never ends: chunks of zeros for as long as the client reads."""
    def feed(conn):
        block = b"\0" * 65536
        while True:
            conn.sendall(b"10000\r\n" + block + b"\r\n" if chunked else block)
    return feed


def trickle(conn):
    """A body that comes a byte every few seconds: never silent for the read timeout."""
    while True:
        conn.sendall(b"P")
        time.sleep(5)


def hostile_servers(args):
    jar = open(args.hello, "rb").read()
    server = OtaServer()
    knocks = []
    tally = servers.listen(lambda conn: knocks.append(1) or conn.close())
    cases = [
        ("archive without a length that never ends", {"/a.jar": [Reply(200, b"", [("Content-Type", JAR_TYPE)],
                                                                       length=False, feed=endless(False))]},
         "/a.jar", "There is insuffient storage to download this suite"),
        ("chunked archive that never ends", {"/a.jar": [Reply(200, b"", [("Content-Type", JAR_TYPE),
                                                                         ("Transfer-Encoding", "chunked")],
                                                              length=False, feed=endless(True))]},
         "/a.jar", "There is insuffient storage to download this suite"),
        ("archive that trickles", {"/a.jar": [Reply(200, b"", [("Content-Type", JAR_TYPE)], length=False,
                                                    feed=trickle)]},
         "/a.jar", "Loss of service"),
        ("descriptor that never ends", {"/a.jad": [Reply(200, b"", [("Content-Type", JAD_TYPE)], length=False,
                                                         feed=endless(False))]},
         "/a.jad", "A key or value is not in the proper format"),
        ("redirect to itself", {"/a.jad": [Reply(302, b"", [("Location", server.url("/a.jad"))], "Moved")]},
         "/a.jad", "java.io.IOException: Failed to download %s HTTP response code: 302" % server.url("/a.jad")),
        # The device's own archive, named by a descriptor from the network: its server would
        # learn whether the file is there, and have it installed.
        ("descriptor naming an archive on the device",
         {"/a.jad": [Reply(200, descriptor(len(jar), jar_url="file:///inbox/hello.jar"), [("Content-Type", JAD_TYPE)])]},
         "/a.jad", "JAR server not found"),
        # Nor through a redirect, nor at an address of another scheme: a socket:// address would
        # have the device connect wherever the descriptor's author says.
        ("archive redirected to a file of the device",
         {"/a.jad": [Reply(200, descriptor(len(jar), jar_url="r.jar"), [("Content-Type", JAD_TYPE)])],
          "/r.jar": [Reply(302, b"", [("Location", "file:///inbox/hello.jar")], "Moved")]},
         "/a.jad", "JAR server not found"),
        ("descriptor naming an archive of another scheme",
         {"/a.jad": [Reply(200, descriptor(len(jar), jar_url="socket://127.0.0.1:%d" % tally),
                           [("Content-Type", JAD_TYPE)])]},
         "/a.jad", "JAR server not found"),
        ("archive redirected to another scheme",
         {"/a.jad": [Reply(200, descriptor(len(jar), jar_url="r.jar"), [("Content-Type", JAD_TYPE)])],
          "/r.jar": [Reply(302, b"", [("Location", "socket://127.0.0.1:%d" % tally)], "Moved")]},
         "/a.jad", "JAR server not found"),
        # An archive's media type is not checked (servers often get it wrong): its bytes are.
        ("archive as text/html", {"/a.jar": [Reply(200, jar, [("Content-Type", "text/html")])]}, "/a.jar", None),
    ]
    for name, routes, address, reason in cases:
        server.reset()
        for path, replies in routes.items():
            server.route(path, *replies)
        dev = Device(args)
        dev.put("hello.jar", jar)
        start = time.time()
        try:
            out, status, log = dev.run("-install", server.url(address), script=None, timeout=300)
        except Exception as e:  # subprocess.TimeoutExpired: the install hung
            out, status, log = [], None, [str(e)]
        check("server: %s (%.0f s)" % (name, time.time() - start), (reasons(log), status, "s1_.obj" in dev.files()),
              ([reason] if reason else [], 4 if reason else 3, reason is None), log[-20:])
        dev.close()
    server.released.set()
    check("servers: no connection to an address of another scheme", len(knocks), 0)


def hostile_notify(args):
    """Status reports to hostile addresses: a server that takes the report and never answers is
    given up (the install ends, the report kept for a later try), and an address of another
    scheme is never opened (kept all the same, as any report not delivered) (a socket:// one would have the device connect where the suite's
    author says)."""
    jar = open(args.hello, "rb").read()
    server = OtaServer()
    knocks = []
    tally = servers.listen(lambda conn: knocks.append(1) or conn.close())
    cases = [
        ("a notify server that never answers", server.url("/notify"), True, [("/notify", "900 Success")]),
        ("a notify address of another scheme", "socket://127.0.0.1:%d" % tally, False, []),
    ]
    for name, notify, hold, reports in cases:
        server.reset()
        server.hold_posts = hold
        del knocks[:]
        server.file("/a.jad", descriptor(len(jar), extra=["MIDlet-Install-Notify: " + notify]), JAD_TYPE)
        server.file("/hello.jar", jar, JAR_TYPE)
        dev = Device(args)
        start = time.time()
        try:
            out, status, log = dev.run("-install", server.url("/a.jad"), script=None, timeout=300)
        except Exception as e:  # subprocess.TimeoutExpired: the install waited on its report
            out, status, log = [], None, [str(e)]
        pending = "notify.data" in dev.files()
        check("notify: %s (%.0f s)" % (name, time.time() - start),
              (status, "s1_.obj" in dev.files(), server.reports(), pending, len(knocks)),
              (3, True, reports, True, 0), log[-20:])
        dev.close()
    server.released.set()


def climbing_jar_urls(args):
    """A descriptor on the device whose MIDlet-Jar-URL climbs out of the device root to an
    archive that is there on the host: the installer reads device files only."""
    jar = open(args.hello, "rb").read()
    outside = os.path.join("/tmp", ESCAPE + "-outside")
    os.makedirs(outside, exist_ok=True)
    with open(os.path.join(outside, "hello.jar"), "wb") as f:
        f.write(jar)
    for url in ("../" * 12 + outside[1:] + "/hello.jar", "/.." * 12 + outside + "/hello.jar",
                "file:///" + "../" * 12 + outside[1:] + "/hello.jar"):
        dev = Device(args)
        dev.put("hello.jad", descriptor(len(jar), jar_url=url))
        out, status, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None, timeout=300)
        check("archive address " + url, (reasons(log), status, "s1_.obj" in dev.files()),
              (["Local JAR file is not found"], 4, False), log[-20:])
        dev.close()
    shutil.rmtree(outside)


def posing_suite(hello, cls):
    """The Hello archive whose manifest names cls as its MIDlet and which carries a class file at
    cls's path (the installer wants the MIDlet's class in the archive)."""
    out = io.BytesIO()
    with zipfile.ZipFile(hello) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                data = data.replace(b"hello.HelloMIDlet", cls.encode())
            zout.writestr(item, data)
            if item.filename == "hello/HelloMIDlet.class":
                zout.writestr(cls.replace(".", "/") + ".class", data)
    return out.getvalue()


def system_midlets(args):
    """A suite posing as one of the system's own MIDlets (the test runner, the manager): its
    archive holds a class file by that name and its descriptor names it. It installs, and its run
    fails as a MIDlet the suite lacks, never running the system's MIDlet as that suite."""
    for cls in ("com.mivo.ams.TCKRunner", "com.mivo.ams.Manager"):
        dev = Device(args)
        jar = posing_suite(args.hello, cls)
        dev.put("hello.jar", jar)
        dev.put("hello.jad", descriptor(len(jar), midlet="Sys, , " + cls))
        out, installed, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None, timeout=600)
        out, status, log = dev.run("-run", "1", script=None, timeout=300)
        refused = [line for line in log if "ClassNotFoundException: " + cls in line]
        check("suite posing as " + cls, (installed, status, len(refused) > 0), (3, 4, True), log[-20:])
        dev.close()


def private_files(args):
    """Another user of the machine: a device root whose owner opened its folders to others, and
    a umask of 0. What the install writes is the user's alone (the stored code and the archive
    copy among it: the code a later run executes), and stored code another user could have
    changed since is never run: the suite is to be installed again."""
    dev = Device(args)
    dev.put_suite(args.hello)
    os.makedirs(dev.base)
    for folder in (dev.root, os.path.dirname(dev.base), dev.base):
        os.chmod(folder, 0o755)
    before = os.umask(0)
    try:
        out, status, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None)
    finally:
        os.umask(before)
    opened = sorted("%s %o" % (name, os.stat(os.path.join(dev.base, name)).st_mode & 0o777)
                    for name in dev.files() if os.stat(os.path.join(dev.base, name)).st_mode & 0o077)
    check("umask 0: what the install wrote is the user's alone", (status, opened), (3, []), log[-20:])
    obj = os.path.join(dev.base, "s1_.obj")
    for mode, runs in ((0o620, True), (0o602, False)):
        os.chmod(obj, mode)
        out, status, log = dev.run("-run", "1")
        told = [l for l in log if "Hello was compiled by another build of mivo: install it again" in l]
        check("stored code of mode %o: %s" % (mode, "runs" if runs else "refused"), (out, status, len(told)),
              (["Hello from Hello 1.0"], 3, 0) if runs else ([], 4, 1), log[-20:])
    dev.close()


def placed_manifest_bomb(args):
    """An archive placed in the suite database by hand (never checked by an install) whose
    manifest inflates to 64 MB: the manager lists and runs the suite from the database's fields
    instead of ending with OutOfMemoryError."""
    dev = Device(args)
    os.makedirs(dev.base)
    dev.put_database(HELLO, [])
    with zipfile.ZipFile(args.hello) as zin, \
            zipfile.ZipFile(os.path.join(dev.base, "s1_suite.jar"), "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "META-INF/MANIFEST.MF":
                data += b"X-Pad: " + bomb(64 << 20) + b"\n"
            zout.writestr(item.filename, data)
    out, status, log = dev.run("-list", script=None)
    check("placed archive with a manifest bomb: -list", (status, out[:2]), (3, ["[1]", "  Name: Hello"]), log[-10:])
    # The MIDlet starts (its properties from the unread manifest are absent).
    out, status, log = dev.run("-run", "1")
    check("placed archive with a manifest bomb: -run 1", (status, [l.startswith("Hello from ") for l in out]),
          (3, [True]), log[-10:])
    dev.close()


def remote_to_local(args):
    """A remote server (one at this machine's outward address, not loopback) that sends the
    installer to services of the machine itself, by a redirect or by the archive address its
    descriptor names, in any spelling of a loopback address, also after the user's own local
    address led to it: refused as a redirect to another scheme is, and the local server is never
    asked. A remote server's redirect to another remote
    address is followed, as loopback servers' redirects among themselves are (install_test)."""
    outward = servers.outward_address()
    if outward is None:
        print("SKIP remote_to_local: this machine has no address but loopback")
        return
    jar = open(args.hello, "rb").read()
    remote = OtaServer(outward)
    local = OtaServer()
    local.file("/a.jad", descriptor(len(jar), jar_url=local.url("/hello.jar")), JAD_TYPE)
    local.file("/hello.jar", jar, JAR_TYPE)

    def moved(to):
        return [Reply(302, b"", [("Location", to)], "Moved")]

    def jad(jar_url):
        return [Reply(200, descriptor(len(jar), jar_url=jar_url), [("Content-Type", JAD_TYPE)])]
    spellings = [local.url("/a.jad")] + ["http://%s:%d/a.jad" % (host, local.port)
                                         for host in ("localhost", "0.0.0.0", "2130706433", "127.1")]
    cases = [("descriptor redirected to " + to, {"/a.jad": moved(to)}, "JAD server not found")
             for to in spellings]
    cases += [
        ("descriptor naming an archive on loopback", {"/a.jad": jad(local.url("/hello.jar"))},
         "JAR server not found"),
        ("archive redirected to loopback", {"/a.jad": jad("r.jar"), "/r.jar": moved(local.url("/hello.jar"))},
         "JAR server not found"),
        ("descriptor and archive redirected to another remote address",
         {"/a.jad": moved(remote.url("/b.jad")), "/b.jad": jad("r.jar"), "/r.jar": moved(remote.url("/hello.jar")),
          "/hello.jar": [Reply(200, jar, [("Content-Type", JAR_TYPE)])]}, None),
    ]
    # The user's own address may be local: a local server's redirect to a remote one that sends
    # the installer back is refused all the same.
    local.route("/hop", *moved(remote.url("/a.jad")))
    cases.append(("reached through a local server's redirect", {"/a.jad": moved(local.url("/a.jad"))},
                  "JAD server not found", local.url("/hop"), ["/hop"]))
    for case in cases:
        name, routes, reason = case[:3]
        start, asked = case[3:] if len(case) > 3 else (remote.url("/a.jad"), [])
        remote.reset()
        local.requests = []
        for path, replies in routes.items():
            remote.route(path, *replies)
        dev = Device(args)
        out, status, log = dev.run("-install", start, "-force", script=None, timeout=300)
        check("remote server: %s" % name, (reasons(log), status, "s1_.obj" in dev.files(), local.gets()),
              ([reason] if reason else [], 4 if reason else 3, reason is None, asked), log[-20:])
        dev.close()


def main():
    return run_parts((remote_to_local, hostile_archives, hostile_servers, hostile_notify, climbing_jar_urls, system_midlets,
                      private_files, placed_manifest_bomb))


if __name__ == "__main__":
    sys.exit(main())
