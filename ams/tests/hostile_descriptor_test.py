#!/usr/bin/env python3
"""Descriptors a hostile or careless suite author writes, through the installer:

- permission lists: a required permission the domain never grants (the device's policy file says
  so) refuses the install with the permission's name, also when it follows one whose name holds
  it ("Connector.https" before "Connector.http"); the same in the optional list is left out and
  the install goes on; names the device does not know, names in another case, spaces and a
  permission twice;
- an update keeps none of the user's answers to the suite before it (its record's markers);
- the text of the descriptor: a byte-order mark, UTF-16, line ends of CR alone, continuation
  lines, an archive size that lies either way, MIDlet-n entries with parts missing, a value of
  more bytes than the saved attributes' form holds; each installed or refused with a reason
  (through the install probe, many suites in one run), never a fault or a suite installed half;
- icons the descriptor names that are absent, not PNG, or inflate to 64 MB: the suite installs
  and the manager's list shows it.

usage: hostile_descriptor_test.py --mivo MIVO [--emulator QEMU] --hello JAR --probe PROBE [--only NAME]"""
import os
import re
import struct
import sys
import zipfile

from ams_device import PAST_SPLASH, SEP, check, run_parts
from install_test import Device, descriptor, reasons
import png_file  # tests/pictures, on the path ams_device sets

HTTP = "javax.microedition.io.Connector.http"
HTTPS = "javax.microedition.io.Connector.https"
SOCKET = "javax.microedition.io.Connector.socket"
# The device's policy: an unsigned suite may never open http; https and sockets ask.
POLICY = ["N(N):untrusted", "\t" + HTTP]
REFUSED = "The suite requires a permission its protection domain does not allow: "


def policy_file(records):
    """policy.utf: writeUTF records, one a line."""
    return b"".join(struct.pack(">H", len(r.encode())) + r.encode() for r in records)


# (name, descriptor lines added, whether it installs). A refusal names the permission.
PERMISSION_LISTS = [
    ("required permission the domain never grants", ["MIDlet-Permissions: " + HTTP], False),
    ("required after one whose name holds it", ["MIDlet-Permissions: %s, %s" % (HTTPS, HTTP)], False),
    ("optional permission the domain never grants", ["MIDlet-Permissions-Opt: %s, %s" % (HTTPS, HTTP)], True),
    ("both lists, the required one never granted",
     ["MIDlet-Permissions: %s,%s" % (SOCKET, HTTP), "MIDlet-Permissions-Opt: " + HTTPS], False),
    ("required name the device does not know", ["MIDlet-Permissions: javax.microedition.io.Connector.gopher"], False),
    ("optional name the device does not know", ["MIDlet-Permissions-Opt: javax.microedition.io.Connector.gopher"],
     True),
    ("required name in another case", ["MIDlet-Permissions: javax.microedition.io.connector.socket"], False),
    ("spaces, tabs and a permission twice", ["MIDlet-Permissions:  %s ,\t%s\t, %s " % (SOCKET, HTTPS, SOCKET)], True),
]


def permission_lists(args):
    for name, lines, installs in PERMISSION_LISTS:
        dev = Device(args)
        os.makedirs(dev.base)
        with open(os.path.join(dev.base, "policy.utf"), "wb") as f:
            f.write(policy_file(POLICY))
        dev.put_suite(args.hello, extra=lines)
        out, status, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None)
        refusal = reasons(log)
        if installs:
            check("permissions: " + name, (status, refusal, "s1_suite.utf" in dev.files()), (3, [], True), log[-10:])
        else:
            denied = lines[0].split(": ", 1)[1].split(",")[-1].strip()
            check("permissions: " + name, (status, refusal, dev.files()), (4, [REFUSED + denied], ["policy.utf"]),
                  log[-10:])
        dev.close()


def update_markers(args):
    """The record of a suite the user answered "no, never" for automatic start and "yes, always"
    for network access (the markers the settings form and the questions leave), updated by a
    suite of the same name and vendor: the new version starts with the domain's levels."""
    dev = Device(args)
    dev.put_suite(args.hello)
    dev.run("-install", "/inbox/hello.jad", "-force", script=None)
    text = dev.database()
    answered = text.replace("permissions=" + "D" * 23,
                            "permissions=DDANDDDDDDDDDDDDDDDDDDD" + SEP + "fg_permissions=NDDDADD", 1)
    check("update: the user's answers placed in the record", answered != text, True)
    dev.put_database(answered)
    dev.put_suite(args.hello, version="1.1", manifest={"MIDlet_Version": "1.1"})
    out, status, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None)
    record = re.search(r"suite=Hello[^\n]*", dev.database().replace(SEP, ",")).group(0)
    kept = re.findall(r"(?:fg_)?permissions=\w+", record)
    check("update: none of the user's answers to the version before", (status, "version=1.1" in record, kept),
          (3, True, ["permissions=DDDDDDDDDDDDDDDDDDDDDDD"]), log[-10:])
    dev.close()


def text_cases(size):
    """(name, descriptor bytes, the probe's line) for an archive of size bytes."""
    plain = descriptor(size).decode()
    ok = "installed"
    return [
        ("byte-order mark", b"\xef\xbb\xbf" + plain.encode(), ok),
        ("line ends of CR alone", plain.replace("\n", "\r").encode(), ok),
        ("line ends of CR LF", plain.replace("\n", "\r\n").encode(), ok),
        ("continuation lines", plain.replace("MIDlet-1: Hello, ", "MIDlet-1: Hel\n lo,\r\n  ").encode()
         + b"MIDlet-Description: one\n  two\n", ok),
        # A descriptor file carries no encoding of its own: read as UTF-8, UTF-16's name bytes
        # are not names.
        ("UTF-16 with its mark", plain.encode("utf-16"), "28 null | A key or value is not in the proper format"),
        ("archive size one byte short", descriptor(size - 1), "31 null | The Jar downloaded was not the size in the JAD"),
        ("archive size a megabyte over", descriptor(size + (1 << 20)),
         "31 null | The Jar downloaded was not the size in the JAD"),
        ("MIDlet-1 of a name alone", descriptor(size, midlet="Hello"), "29 null | A key or value is not in the proper format"),
        ("MIDlet-1 of commas alone", descriptor(size, midlet=",,"), "29 null | A key or value is not in the proper format"),
        ("MIDlet-3 without MIDlet-2", plain.encode() + b"MIDlet-3: Two, , hello.HelloMIDlet\n", ok),
        # 30000 characters of three UTF-8 bytes each: within a line's limit, past the 65535 bytes
        # one saved attribute may have (it used to fail at the commit, after the compilation, as
        # "java.io.UTFDataFormatException"); 21000 of them fit.
        ("value of 90000 UTF-8 bytes", plain.encode() + ("MIDlet-Description: " + "\u20ac" * 30000 + "\n").encode(),
         "28 null | A key or value is not in the proper format"),
        ("value of 63000 UTF-8 bytes", plain.encode() + ("MIDlet-Description: " + "\u20ac" * 21000 + "\n").encode(), ok),
    ]


def descriptor_text(args):
    dev = Device(args)
    size = os.path.getsize(args.hello)
    dev.put("hello.jar", open(args.hello, "rb").read())
    cases = text_cases(size)
    addresses = []
    for i, (name, data, _) in enumerate(cases):
        dev.put("d%02d.jad" % i, data)
        addresses.append("file:////inbox/d%02d.jad" % i)
    out, log = [], []
    for i in range(0, len(addresses), 15):  # the launcher takes at most 20 arguments
        part, _, part_log = dev.run(*addresses[i:i + 15], vm=args.probe, script=None)
        out += part
        log += part_log
    for i, (name, _, line) in enumerate(cases):
        check("descriptor: " + name, out[i] if i < len(out) else None, "d%02d.jad: %s" % (i, line),
              log[-20:] if i >= len(out) else ())
    check("descriptors leave no temporary file", [f for f in dev.files() if f.startswith("t.p")], [])
    dev.close()


def with_icons(hello, out, entries):
    """The Hello archive with entries added (name, bytes), each deflated, written to out."""
    with zipfile.ZipFile(hello) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, zin.read(item.filename))
        for name, data in entries:
            zout.writestr(name, data)
    return out


# (name, MIDlet-Icon, the MIDlet's icon)
ICONS = [
    ("absent", "/nothere.png", "/nothere.png"),
    ("not a PNG", "/hello/HelloMIDlet.class", "/hello/HelloMIDlet.class"),
    ("inflating to 64 MB", "/big.png", "/big.png"),
    ("a folder", "/hello/", "/"),
]


def icons(args):
    # A PNG's signature and header of a 8192x8192 picture, then 64 MB of zeros: a picture the
    # image memory cannot hold, in an entry that inflates past any heap.
    big = png_file.SIGNATURE + png_file.chunk(b"IHDR", png_file.header(8192, 8192, colour=png_file.RGBA)) + b"\0" * (64 << 20)
    for name, suite_icon, midlet_icon in ICONS:
        dev = Device(args)
        jar = with_icons(args.hello, os.path.join(dev.root, "hello.jar"), [("big.png", big)])
        dev.put_suite(jar, extra=["MIDlet-Icon: " + suite_icon], midlet="Hello, %s, hello.HelloMIDlet" % midlet_icon)
        _, installed, log = dev.run("-install", "/inbox/hello.jad", "-force", script=None)
        out, status, log2 = dev.run(script=PAST_SPLASH + "until idle\ndump screen\n")
        check("icon " + name + ": installed, and the manager's list shows the suite", (installed, status, out[-1:]),
              (3, 3, ["  item[0] = [X] Hello"]), (log + log2)[-15:])
        dev.close()


def main():
    return run_parts((permission_lists, update_markers, descriptor_text, icons), "--probe")


if __name__ == "__main__":
    sys.exit(main())
