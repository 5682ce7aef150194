#!/usr/bin/env python3
"""The application manager's screens: the default `mivo` without arguments, headless, driven by
input scripts over suites placed in a fresh device root by fixtures. Each session's console,
exit status, database and saved screens are checked; the screens against the goldens in
ams/tests/manager/goldens (pixel for pixel).

usage: manager_test.py --mivo MIVO [--emulator QEMU] --hello JAR --twins JAR --greeter JAR
                       [--update-goldens] [--keep DIR] [--only NAME]

Sessions: the empty list; three suites in a folder; starting a MIDlet and coming back to its row;
creating, renaming, moving and deleting folders (kept across restarts); the list's menu with its
sub-menus and a row's context menu (pen held); installing from an
address typed into the install screen with a pending warning answered; a suite's permission
settings saved into the database; the discovery of the suites a web page links to; the test
runner's loop against a server that hands out a queue of suites; the local install screen (the
files found on the device and a storage card, a file's details, its install; nothing found;
-linstall); a suite's details, its update from its address (and without one), the about box; the download
bookmarks (read, copied, deleted, saved, opened).

With --update-goldens the screens are written into the goldens folder instead of compared (look
at them before committing)."""
import argparse
import os
import re
import shutil
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ams_device  # noqa: E402
from ams_device import FAILURES, PAST_SPLASH, SEP, DeviceRoot, check, folder, suite  # noqa: E402
from ota_server import OtaServer, Reply  # noqa: E402
from install_test import descriptor, patched_jar  # noqa: E402

GOLDENS = os.path.join(HERE, "manager", "goldens")


# Three suites in a folder: one of a single MIDlet whose icon is in its archive, one of two MIDlets.
GAMES = ("nextroot=3\n"
         + folder("Games", suite("Hello", "s1_", [("Hello", "hello.HelloMIDlet", None)])
                  + suite("Notes", "s3_", [("Notes", "greeter.Greeter", "/greeter.png")])
                  + suite("Twins", "s2_", [("First", "twins.First", None), ("Second", "twins.Second", None)])))


class Device(DeviceRoot):
    """A fresh device root with a database and the suites' archives."""

    def __init__(self, args, database=None):
        DeviceRoot.__init__(self, args, "mivo-manager-")
        os.makedirs(self.base)
        if database is not None:
            self.put_database(database, [(args.hello, "s1_"), (args.twins, "s2_"), (args.greeter, "s3_")])

    def session(self, name, script, screen="240x320", vm_args=()):
        """Runs `mivo` with the script (None: no script, the run lasts until the VM ends); answers
        the console lines, the status and the log."""
        self.work = os.path.join(self.root, "shots-" + name)
        os.makedirs(self.work, exist_ok=True)
        # Every script first waits out the manager's start splash, which takes no keys.
        return self.run(*vm_args, env={"MIVO_SCREEN": screen, "MIVO_SHOT_DIR": self.work},
                        script=None if script is None else PAST_SPLASH + "\n".join(script) + "\n")

    def tree(self):
        """The database as nested names: "folder:NAME[...]", "suite:NAME(root)"; MIDlets left out."""
        out, stack = [], [[]]
        for line in self.database().replace(SEP, ",").splitlines():
            kind, _, rest = line.partition("=")
            name = rest.split(",")[0]
            if kind == "folder":
                stack[-1].append(["folder:" + name])
                stack.append(stack[-1][-1])
            elif kind == "endfolder":
                stack.pop()
            elif kind == "suite":
                root = re.search(r"root=([^,]*)", rest)
                stack[-1].append("suite:%s(%s)" % (name, root.group(1) if root else "?"))
        return stack[0]


def screens(args, dev, session, pictures, log):
    """Each picture the session saved against its golden (or into the goldens with --update-goldens)."""
    for picture in pictures:
        actual = os.path.join(dev.work, picture)
        if args.keep and os.path.exists(actual):
            shutil.copy(actual, os.path.join(args.keep, session + "-" + picture))
        ams_device.golden(actual, os.path.join(GOLDENS, session + "-" + picture), args.update_goldens, log,
                          session + ": " + picture)


def empty_list(args):
    dev = Device(args)
    out, status, log = dev.session("empty", ["until idle", "save list.png"])
    check("empty: console and status", (out, status), ([], 3), log)
    screens(args, dev, "empty", ["list.png"], log)
    dev.close()


def folder_with_suites(args):
    dev = Device(args, GAMES)
    out, status, log = dev.session("games", ["until idle", "save root.png", "key RETURN", "until idle",
                                             "save folder.png"])
    check("games: console and status", (out, status), ([], 3), log)
    screens(args, dev, "games", ["root.png", "folder.png"], log)
    dev.close()


def launch_and_return(args):
    # Notes is the second row of the folder; it runs in the next VM life (behind the splash of a
    # run) and ends at once, and the manager comes back in the folder with that row selected
    # (past the splash, once everything settled in the manager's life).
    dev = Device(args, GAMES)
    out, status, log = dev.session("launch", ["until idle", "key RETURN", "until idle", "key DOWN", "key RETURN",
                                              "until idle", "until splash-ended", "save back.png"])
    check("launch: the MIDlet ran once and the manager came back", (out, status), (["Greeter 1.0 ran"], 3), log)
    screens(args, dev, "launch", ["back.png"], log)
    dev.close()


# The install from a typed address: the last row of the list's menu (after the table's rows and
# the keep-running switch), then its box.
ADDRESS_COMMAND = ["key F2"] + ["key DOWN"] * 8 + ["key ACTION", "until idle"]


def typing(text):
    return ["char " + c for c in text]


def erase(n):
    return ["key BACK"] * n


def folders(args):
    # A new folder "Tools" at the root, renamed "Utils"; Games moved into it; each step saved at
    # once, so the next process (a new VM) shows them; then Games deleted with its three suites.
    dev = Device(args, GAMES)
    out, status, log = dev.session("folders", [
        "until idle",
        # the menu's "New folder" (after the two sub-menus)
        "key F2", "until idle", "save menu.png", "key DOWN", "key DOWN", "key ACTION", "until idle",
    ] + erase(10) + typing("Tools") + ["until idle", "save name.png", "key F1", "until idle", "save created.png",
        # rename the selected folder Tools: "Rename" in the menu's first sub-menu
        "key F2", "key ACTION"] + ["key DOWN"] * 3 + ["key ACTION", "until idle"] + erase(5) + typing("Utils") + [
        "key F1", "until idle",
        # Games (the first row) into Utils: "Move to folder" in the first sub-menu, then the chooser
        "key UP", "key F2", "key ACTION"] + ["key DOWN"] * 4 + ["key ACTION", "until idle", "save chooser.png", "key F1",
        "until idle", "save moved.png"])
    check("folders: created, renamed, moved", (out, status, dev.tree()),
          ([], 3, [["folder:Utils", ["folder:Games", "suite:Hello(s1_)", "suite:Notes(s3_)", "suite:Twins(s2_)"]]]),
          log)
    screens(args, dev, "folders", ["menu.png", "name.png", "created.png", "chooser.png", "moved.png"], log)
    # The next process starts at the root: Utils; inside it Games, deleted with its suites.
    out, status, log = dev.session("folders2", [
        "until idle", "save root.png", "key ACTION", "until idle", "key F2", "until idle", "save menu.png",
        # "Delete" in the first sub-menu
        "key ACTION", "key DOWN", "key ACTION", "until idle", "save confirm.png", "key F1", "until idle",
        "save deleted.png"])
    check("folders: Games deleted with its suites in the next process", (out, status, dev.tree(), dev.files()),
          ([], 3, [["folder:Utils"]], ["selector.utf"]), log)
    screens(args, dev, "folders2", ["root.png", "menu.png", "confirm.png", "deleted.png"], log)
    dev.close()


def menu(args):
    # The list's menu in the Games folder with Notes highlighted: the pen held on the row opens its
    # context menu (the first group's commands); the soft key's menu leads into the first sub-menu,
    # whose Delete removes Notes once confirmed.
    dev = Device(args, GAMES)
    out, status, log = dev.session("menu", [
        "until idle", "key ACTION", "until idle", "key DOWN", "until idle",
        "pen-down 60 73", "wait 1000", "pen-up 60 73", "until idle", "save context.png", "key ESCAPE",
        "key F2", "key ACTION", "until idle", "save submenu.png", "key DOWN", "key ACTION", "until idle",
        "key F1", "until idle", "save deleted.png"])
    check("menu: Delete from the first sub-menu removed Notes", (out, status, dev.tree()),
          ([], 3, [["folder:Games", "suite:Hello(s1_)", "suite:Twins(s2_)"]]), log)
    screens(args, dev, "menu", ["context.png", "submenu.png", "deleted.png"], log)
    dev.close()


def serve_hello(args):
    # Each file comes half a second late, as from a loaded server: a script's "until idle" must
    # wait for the download, not take the VM's threads blocked on its socket for settled.
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    server.file("/apps/hello.jar", jar, "application/java-archive", late=0.5)
    server.file("/apps/hello.jad", descriptor(len(jar)), "text/vnd.sun.j2me.app-descriptor", late=0.5)
    return server


def install_typed(args):
    # Hello 1.0 is installed (placed by the fixture); installing it again from its address warns
    # that this version is installed. Continue, accept the details and the unsigned suite, keep
    # its data, and after the install decline to start it: the list shows Games with Hello
    # selected.
    server = serve_hello(args)
    dev = Device(args, GAMES)
    address = server.url("/apps/hello.jad")[len("http://"):]
    out, status, log = dev.session("install", [
        "until idle"] + ADDRESS_COMMAND + typing(address) + [
        "until idle", "save address.png", "key F1", "until idle", "save warning.png", "key F1", "until idle",
        "save details.png", "key F1", "until idle", "save unsigned.png", "key F1", "until idle",
        "save keep.png", "key F1", "until idle", "save installed.png", "key F2", "until idle", "save list.png"])
    gets = server.gets()
    check("install: fetched descriptor and archive", (out, status, gets.count("/apps/hello.jad"),
                                                      gets.count("/apps/hello.jar")), ([], 3, 1, 1), log)
    check("install: the suite's attributes stored", "s1_suite.utf" in dev.files(), True, log)
    screens(args, dev, "install", ["warning.png", "details.png", "unsigned.png", "keep.png", "installed.png", "list.png"],
            log)
    dev.close()


def permissions(args):
    # Notes (unsigned): its automatic start (the fifth group shown) changed from asking to never,
    # and saved as the group's marker in the suite's record.
    dev = Device(args, GAMES)
    out, status, log = dev.session("permissions", [
        "until idle", "key ACTION", "until idle", "key DOWN", "key F2", "until idle", "save menu.png",
        # "Permissions" in the first sub-menu
        "key ACTION"] + ["key DOWN"] * 5 + ["key ACTION", "until idle", "save form.png", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN",
        "key ACTION", "until idle", "key DOWN", "key ACTION", "until idle", "save changed.png", "key F1",
        "until idle", "save list.png"])
    notes = re.search(r"suite=Notes[^\n]*", dev.database().replace(SEP, ",")).group(0)
    check("permissions: saved into the suite's record", (out, status, re.search(r"fg_permissions=(\w+)", notes)
                                                          and re.search(r"fg_permissions=(\w+)", notes).group(1)),
          ([], 3, "NDDDDDD"), log)
    screens(args, dev, "permissions", ["menu.png", "form.png", "changed.png"], log)
    dev.close()


def discovery(args):
    # The fixture page lists its suites; the first ("My Game", a relative address) is installed.
    server = OtaServer()
    page = open(os.path.join(HERE, "manager", "page.html"), "rb").read().replace(b"PORT", str(server.port).encode())
    server.file("/shop/index.html", page, "text/html")
    dev = Device(args)
    found = patched_jar(args.hello, os.path.join(dev.root, "found.jar"), MIDlet_Name="Found")
    server.file("/shop/games/found.jar", open(found, "rb").read(), "application/java-archive")
    server.file("/shop/games/hello.jad", descriptor(os.path.getsize(found), name="Found", jar_url="found.jar"),
                "text/vnd.sun.j2me.app-descriptor")
    address = server.url("/shop/index.html")[len("http://"):]
    out, status, log = dev.session("discovery", [
        "until idle"] + ADDRESS_COMMAND + typing(address) + [
        "key F1", "until idle", "save links.png", "key ACTION", "until idle", "key F1", "until idle",
        "key F1", "until idle", "key F1", "until idle", "key F2", "until idle", "save list.png"])
    check("discovery: the chosen link installed", (out, status, dev.tree()), ([], 3, ["suite:Found(s1_)"]), log)
    screens(args, dev, "discovery", ["links.png", "list.png"], log)
    dev.close()


def tck_runner(args):
    # The server hands out three suites (the second one's archive is missing), then nothing: each
    # installed suite runs once in the next VM life and is removed after it; three failures to
    # find the next descriptor end the run.
    server = OtaServer()
    queue = []
    for n, name in enumerate(("Alpha", "Broken", "Gamma")):
        path = os.path.join(tempfile.gettempdir(), "mivo-tck-%d-%d.jar" % (os.getpid(), n))
        patched_jar(args.greeter, path, MIDlet_Name=name)
        jar = open(path, "rb").read()
        os.remove(path)
        if name != "Broken":
            server.file("/apps/%d.jar" % n, jar, "application/java-archive")
        queue.append(Reply(200, descriptor(len(jar), name=name, jar_url="/apps/%d.jar" % n,
                                           midlet=name + ", , greeter.Greeter"),
                           [("Content-Type", "text/vnd.sun.j2me.app-descriptor")]))
    queue.append(Reply(404, b"", reason="Not Found"))
    server.route("/test/getNextApp.jad", *queue)
    dev = Device(args)
    out, status, log = dev.session("tck", None, vm_args=["-tck", server.url("/test/getNextApp.jad")])
    ran = [l for l in out if l.endswith(" ran")]
    check("tck: each installed suite ran once and went", (ran, status, dev.files()),
          (["Alpha 1.0 ran", "Gamma 1.0 ran"], 3, ["selector.utf"]), log)
    check("tck: three failures end the run", [l for l in out if l.startswith("TCK Runner: ")][-4:],
          ["TCK Runner: install failed: JAD not found"] * 3 + ["TCK Runner: finished"], log)
    dev.close()


# Install from local folders: the second row of the menu's "Get applications" sub-menu.
LOCAL_INSTALL_COMMAND = ["key F2", "key DOWN", "key ACTION", "key DOWN", "key ACTION", "until idle"]


def dumped(out):
    """The console lines of the last "dump screen" (from the Displayable's class name on)."""
    starts = [i for i, l in enumerate(out) if l.startswith("javax.microedition.lcdui.")]
    return out[starts[-1]:] if starts else []


def local_install(args):
    # The device's object store holds Hello's descriptor and archive (one row, the descriptor's),
    # a storage card an archive alone (listed first); the descriptor's details, then its install
    # through the install screens (the details, the unsigned suite, the folder, not started).
    dev = Device(args)
    inbox = os.path.join(dev.root, "inbox")
    card = os.path.join(dev.root, "Storage Card", "apps")
    os.makedirs(inbox)
    os.makedirs(card)
    shutil.copy(args.hello, inbox)
    with open(os.path.join(inbox, "hello.jad"), "wb") as f:
        f.write(descriptor(os.path.getsize(args.hello)))
    shutil.copy(args.twins, card)
    out, status, log = dev.session("local", ["card-insert Storage Card", "until idle"] + LOCAL_INSTALL_COMMAND + [
        "dump screen", "key DOWN", "key F2", "key ACTION", "until idle", "save details.png", "key F1", "until idle",
        "key F1", "until idle", "key F1", "until idle", "key F1", "until idle", "key F1", "until idle",
        "key F1", "until idle", "key F2", "until idle"])
    check("local install: the files found, then Hello installed", (dumped(out)[3:], status, dev.tree()),
          (["  item[0] = [X] twins", "  item[1] = [_] hello"], 3, ["suite:Hello(s1_)"]), log)
    screens(args, dev, "local", ["details.png"], log)
    dev.close()
    # Nothing to install anywhere: the error alert, then the list again.
    dev = Device(args)
    out, status, log = dev.session("local-none", ["until idle"] + LOCAL_INSTALL_COMMAND + ["dump screen"])
    check("local install: no file found", (dumped(out)[:1], [l for l in dumped(out) if "string" in l], status),
          (["javax.microedition.lcdui.Alert"],
           ["  string = No application files were found on the device or its storage cards."], 3), log)
    dev.close()
    # -linstall: the archive alone installed from the command line, without questions.
    dev = Device(args)
    os.makedirs(os.path.join(dev.root, "inbox"))
    shutil.copy(args.hello, os.path.join(dev.root, "inbox"))
    out, status, log = dev.session("linstall", ["until idle", "key F2", "until idle"],
                                   vm_args=("-linstall", "file:////inbox/hello.jar", "-force"))
    check("-linstall of an archive", (status, dev.tree()), (3, ["suite:Hello(s1_)"]), log)
    dev.close()
    # A plain device path is the file's address too; one that names no file fails the command.
    dev = Device(args)
    os.makedirs(os.path.join(dev.root, "inbox"))
    shutil.copy(args.hello, os.path.join(dev.root, "inbox"))
    out, status, said, err = dev.command("-linstall", "/inbox/hello.jar", "-force", script=None)
    check("-linstall of a plain device path", (status, said, err, dev.tree()),
          (3, ["Installed Hello (storage name s1_; -run 1 runs it)"], [], ["suite:Hello(s1_)"]), out)
    out, status, said, err = dev.command("-linstall", "/inbox/none.jar", script=None)
    check("-linstall of a path that names no file", (status, err),
          (4, ["mivo: cannot install /inbox/none.jar: no such file"]), said)
    dev.close()


def installed_icons(args):
    """An installed suite's icon (MIDlet-1's, in its archive) is on its row; the list that comes
    back after the "not installed" alert of -run is the manager's own (its Menu, its icons)."""
    dev = Device(args)
    for jar in (args.greeter, args.hello):
        dev.command("-install", jar, "-force", script=None)
    out, status, log = dev.session("icons", ["until idle", "save list.png"])
    check("icons: console and status", (out, status), ([], 3), log)
    out, status, log = dev.session("icons", ["until idle", "key F1", "until idle", "save after-alert.png"],
                                   vm_args=("-run", "9"))
    check("icons: -run 9 with its alert seen", status, 3, log)
    screens(args, dev, "icons", ["list.png", "after-alert.png"], log)
    dev.close()
    # Installed through the manager's screens (the folder, the unsigned suite; not started, the
    # file kept), the suite's row shows its icon at once, not only after the manager starts again.
    dev = Device(args)
    out, status, log = dev.session("icons", ["key F1", "until idle", "key F1", "until idle", "key F2", "until idle",
                                             "key F2", "until idle", "save installed.png"],
                                   vm_args=("-ginstall", args.greeter))
    check("icons: installed through the screens", (out, status), ([], 3), log)
    screens(args, dev, "icons", ["installed.png"], log)
    dev.close()


# Rows of the list's menu: "Manage" opens the row's sub-menu (Open, Delete, Update, Rename, Move,
# Permissions, Details); the rest are the list's own commands.
MANAGE_ROW = ["key F2", "key ACTION"]


def suite_screens(args):
    # Hello's details form; the about box; and Update: Hello placed by the fixture has no
    # address to update from, Hello installed from the server updates to the version served now.
    dev = Device(args, GAMES)
    out, status, log = dev.session("suite", [
        "until idle", "key ACTION", "until idle"] + MANAGE_ROW + ["key DOWN"] * 6 + [
        "key ACTION", "until idle", "save details.png", "key F1", "until idle"] + MANAGE_ROW + ["key DOWN"] * 2 + [
        "key ACTION", "until idle", "dump screen", "key F1", "until idle", "key F2"] + ["key DOWN"] * 6 + [
        "key ACTION", "until idle", "dump screen"])
    strings = [l for l in out if l.startswith("  string = ") or l.startswith("  title = ")]
    check("details, no update address, about", (strings[:3], status), ([
        "  title = Error", "  string = This application has no update address.", "  title = About"], 3), log)
    screens(args, dev, "suite", ["details.png"], log)
    dev.close()

    server = serve_hello(args)
    dev = Device(args)
    dev.run("-install", server.url("/apps/hello.jad"), "-force")
    # An installed suite keeps no suite.jar: its details show the size -list shows ("Size: 3K"),
    # and nothing is printed on the way.
    out, status, log = dev.session("installed", ["until idle"] + MANAGE_ROW + ["key DOWN"] * 6 + [
        "key ACTION", "until idle", "save details.png"])
    check("installed suite's details: -list's size, nothing printed",
          ("  Size: 3K" in dev.run("-list")[0], out, status), (True, [], 3), log)
    screens(args, dev, "installed", ["details.png"], log)
    newer = patched_jar(args.hello, os.path.join(dev.root, "newer.jar"), MIDlet_Version="1.1")
    server.file("/apps/hello.jar", open(newer, "rb").read(), "application/java-archive")
    server.file("/apps/hello.jad", descriptor(os.path.getsize(newer), version="1.1"), "text/vnd.sun.j2me.app-descriptor")
    # Update: the newer version's warning, the suite's details and the unsigned suite accepted; not started.
    out, status, log = dev.session("update", ["until idle"] + MANAGE_ROW + ["key DOWN"] * 2 + [
        "key ACTION", "until idle", "key F1", "until idle", "key F1", "until idle", "key F1", "until idle",
        "key F2", "until idle"])
    check("update from the suite's address", (out, status, "version=1.1" in dev.database(),
                                               server.gets().count("/apps/hello.jar")), ([], 3, True, 2), log)
    dev.close()


def back_key(args):
    # Escape on Hello's details (which has no BACK command) shows the folder again, and Escape
    # there leaves the folder (Escape at the root ends the manager: window_back_keys).
    dev = Device(args, GAMES)
    out, status, log = dev.session("back", [
        "until idle", "key ACTION", "until idle"] + MANAGE_ROW + ["key DOWN"] * 6 + [
        "key ACTION", "until idle", "key ESCAPE", "until idle", "save folder.png", "key ESCAPE", "until idle",
        "save root.png"])
    check("back: console and status", (out, status), ([], 3), log)
    for picture, golden in (("folder.png", "games-folder.png"), ("root.png", "games-root.png")):
        ams_device.golden(os.path.join(dev.work, picture), os.path.join(GOLDENS, golden), False, log, "back: " + picture)
    dev.close()


# The bookmarks: the third row of the menu's "Get applications" sub-menu.
BOOKMARKS_COMMAND = ["key F2", "key DOWN", "key ACTION", "key DOWN", "key DOWN", "key ACTION", "until idle"]


def bookmarks(args):
    # inst_loc.utf with two bookmarks (fields ended by ", " and by "," alone, a CR skipped): the
    # second copied (its form saved as it is), the first deleted once confirmed; the file holds
    # what the list shows. Then the copy is opened: the suites its page links to are listed.
    server = OtaServer()
    page = open(os.path.join(HERE, "manager", "page.html"), "rb").read().replace(b"PORT", str(server.port).encode())
    server.file("/shop/index.html", page, "text/html")
    dev = Device(args)
    text = ("name=Shop, url=http://127.0.0.1:9/x/\r\nname=Games,url=" + server.url("/shop/index.html") + "\n").encode()
    path = os.path.join(dev.base, "inst_loc.utf")
    with open(path, "wb") as f:
        f.write(struct.pack(">H", len(text)) + text)
    out, status, log = dev.session("bookmarks", ["until idle"] + BOOKMARKS_COMMAND + [
        "key DOWN", "key F2", "key DOWN", "key DOWN", "key ACTION", "until idle", "key F1", "until idle",
        "key UP", "key F2", "key DOWN", "key DOWN", "key DOWN", "key ACTION", "until idle", "key F1", "until idle",
        # The page is fetched on a thread of its own: "until idle" waits for its download too.
        "dump screen", "key ACTION", "until idle", "dump screen"])
    with open(path, "rb") as f:
        saved = f.read()[2:].decode("utf-8")
    games = "name=Games, url=" + server.url("/shop/index.html") + "\n"
    lists = [i for i, l in enumerate(out) if l == "javax.microedition.lcdui.List"]
    check("bookmarks: copied, deleted, saved", (out[lists[0] + 3:lists[0] + 5] if lists else None, saved, status),
          (["  item[0] = [X] Games", "  item[1] = [_] Games"], games * 2, 3), log)
    check("bookmarks: opening one lists its page's suites", len(lists) == 2 and out[lists[1] + 1] != out[lists[0] + 1],
          True, log)
    dev.close()


def bookmarks_full_disk(args):
    # A copy saved when the disk has no room for the longer file: the bookmarks saved before stay
    # whole (the new file is written aside and only then takes the old one's place).
    dev = Device(args)
    lines = "".join("name=Shop %02d, url=http://127.0.0.1:9/shop%02d/\n" % (n, n) for n in range(40))
    text = lines.encode()
    path = os.path.join(dev.base, "inst_loc.utf")
    with open(path, "wb") as f:
        f.write(struct.pack(">H", len(text)) + text)
    before = open(path, "rb").read()
    out, status, log = dev.run(env={"MIVO_SCREEN": "240x320"}, file_size_limit=len(before) + 16,
                               script=PAST_SPLASH + "\n".join(["until idle"] + BOOKMARKS_COMMAND + [
                                   "key DOWN", "key F2", "key DOWN", "key DOWN", "key ACTION", "until idle", "key F1",
                                   "until idle"]) + "\n")
    check("bookmarks: a save on a full disk keeps the saved bookmarks",
          (open(path, "rb").read() == before, sorted(n for n in dev.files() if n.startswith("inst_loc"))),
          (True, ["inst_loc.utf"]), log)
    dev.close()


def install_questions(args):
    # What the installer asks or refuses says what it is about, on the screen and on the command
    # line: the permissions a suite wants, the question of its MIDlet-Install-Confirm (which
    # -force does not answer), and an archive whose size is not the one its descriptor gives.
    server = OtaServer()
    jar = open(args.hello, "rb").read()
    http = "javax.microedition.io.Connector.http"
    wanting = patched_jar(args.hello, os.path.join(tempfile.mkdtemp(prefix="mivo-manager-jar-"), "wanting.jar"),
                          MIDlet_Permissions_Opt=http)
    wanting_jar = open(wanting, "rb").read()
    server.file("/q/hello.jar", jar, "application/java-archive")
    server.file("/q/wanting.jar", wanting_jar, "application/java-archive")
    jad_type = "text/vnd.sun.j2me.app-descriptor"
    server.file("/q/wanting.jad", descriptor(len(wanting_jar), jar_url="wanting.jar",
                                             extra=["MIDlet-Permissions-Opt: " + http]), jad_type)
    server.file("/q/confirm.jad", descriptor(len(jar), extra=["MIDlet-Install-Confirm: It sends paid messages."]),
                jad_type)
    server.file("/q/size.jad", descriptor(len(jar) + 7), jad_type)
    # Through the manager's screens: the details, the folder and the unsigned suite accepted.
    # The archive is fetched and checked on the installer's thread after the last answer: the
    # last "until idle" waits for its download and check.
    accepted = ["key F1", "until idle", "key F1", "until idle", "key F1", "until idle", "dump screen"]
    cases = [
        ("wanting", accepted, ["  title = Warning", "  string = The installation requires your confirmation:",
                               "Connector.http"]),
        ("confirm", accepted, ["  title = Warning", "  string = The installation requires your confirmation:",
                               "It sends paid messages."]),
        ("size", accepted, ["  title = Error", "  string = The downloaded JAR is not the size its JAD gives "
                            "(MIDlet-Jar-Size).", "Please contact the application's provider."]),
    ]
    for name, script, expected in cases:
        dev = Device(args)
        out, status, log = dev.session("questions-" + name, script, vm_args=("-ginstall", server.url("/q/%s.jad" % name)))
        check("install questions: the screen of " + name, dumped(out)[1:2] + dumped(out)[3:5], expected, log)
        dev.close()
    # On the command line, where nobody answers.
    dev = Device(args)
    for name, said in [
            ("wanting", "the suite asks for permissions that need the user's consent (Connector.http) "
                        "(-force installs it)"),
            ("confirm", "the suite asks the user to confirm its installation: \"It sends paid messages.\" "
                        "(install it through the manager's screens: -ginstall with --window)")]:
        for force in ([], ["-force"]) if name == "confirm" else ([],):
            address = server.url("/q/%s.jad" % name)
            out, status, lines, err = dev.command("-install", address, *force, script=None)
            check("install questions: -install %s %s" % (name, " ".join(force)), (status, err),
                  (4, ["mivo: cannot install %s: %s" % (address, said)]), lines)
    dev.close()


SESSIONS = {
    "empty": empty_list,
    "games": folder_with_suites,
    "launch": launch_and_return,
    "folders": folders,
    "menu": menu,
    "install": install_typed,
    "permissions": permissions,
    "discovery": discovery,
    "tck": tck_runner,
    "local": local_install,
    "suite": suite_screens,
    "back": back_key,
    "bookmarks": bookmarks,
    "bookmarks-full-disk": bookmarks_full_disk,
    "icons": installed_icons,
    "questions": install_questions,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivo", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--hello", required=True)
    parser.add_argument("--twins", required=True)
    parser.add_argument("--greeter", required=True)
    parser.add_argument("--update-goldens", action="store_true")
    parser.add_argument("--keep", default="", help="a folder the actual screens are copied into")
    parser.add_argument("--only", action="append", default=[])
    args = parser.parse_args()
    for name, session in SESSIONS.items():
        if not args.only or name in args.only:
            session(args)
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
