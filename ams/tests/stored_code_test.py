#!/usr/bin/env python3
"""An installed suite's stored code is checked whole before any of it runs, through the default
`mivo`'s command line over Hello (two classes) installed in a fresh device root: a table of
one-byte damages of its stored image (header, compressed body, code and relocations deflated
again, tail, seal), each run ending as the pristine run does or refused with "install it again"
and status 4, never by a signal, a hang or another result; the image of another suite of the
same class names put in its place, an image of the earlier format (no seal) and one compiled but
never installed refused; a missing image, or a folder, FIFO or device in its place, refused with
the same words at once; -list saying why and offering no -run.

usage: stored_code_test.py --mivo MIVO [--emulator QEMU] --hello JAR"""
import os
import shutil
import subprocess
import sys
import zipfile

import stored_image_file as obj
from ams_device import check, run_parts
from install_test import Device, descriptor

PRISTINE = (["Hello from Hello 1.0"], 3, [])
OTHER_BUILD = "Hello was compiled by another build of mivo: install it again"
DAMAGED = "Hello's compiled code is damaged or missing: install it again"


def refused(reason):
    return ([], 4, [reason])


def run(dev, timeout=300):
    """-run 1: (console lines, status, the refusals told), or "hung"; and every output line."""
    try:
        out, status, log = dev.run("-run", "1", timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hung", []
    return (out, status, [r for r in (OTHER_BUILD, DAMAGED) if any(r in line for line in log)]), log


def flip(at, bit=0x01):
    """A change of one byte at offset at (negative: from the end)."""
    def change(data):
        data = bytearray(data)
        data[at] ^= bit
        return bytes(data)
    return change


def in_body(where):
    """A change of one byte of the inflated body at where(body), the body deflated again."""
    def change(data):
        image, name, archive = obj.unseal(data)
        inflated = obj.body(image)
        inflated[where(inflated)] ^= 0x01
        # The seal stays as the installer wrote it: it no longer holds.
        return obj.with_body(image, inflated) + data[len(image):]
    return change


def in_tail(offset):
    def change(data):
        image, _, _ = obj.unseal(data)
        return flip(obj.tail_offset(image) + offset)(data)
    return change


def seal_field(from_end):
    """A byte of the seal's field that ends from_end bytes before the file's end."""
    return flip(-from_end)


def resealed(name=None, archive=None):
    """The image sealed again for another storage name or archive digest."""
    def change(data):
        image, old_name, old_archive = obj.unseal(data)
        return obj.seal(image, old_name if name is None else name, old_archive if archive is None else archive)
    return change


# (what, change of the image's bytes, outcome)
DAMAGES = [
    ("header: the mark", flip(0), refused(DAMAGED)),
    ("header: the run-time image's identity", flip(5), refused(DAMAGED)),
    ("header: the header value", flip(15), refused(DAMAGED)),
    ("header: the word nobody reads", flip(16), refused(DAMAGED)),
    ("header: the page size", flip(22), refused(DAMAGED)),
    ("header: the tail's offset", flip(27), refused(DAMAGED)),
    ("compressed body", lambda d: flip(obj.HEADER_BYTES + (obj.tail_offset(d) - obj.HEADER_BYTES) // 2, 0x10)(d),
     refused(DAMAGED)),
    ("code of the first page, deflated again", in_body(lambda b: obj.first_page_at(b) + 64), refused(DAMAGED)),
    ("a relocation's key, deflated again", in_body(lambda b: obj.first_relocation_at(b) + 3), refused(DAMAGED)),
    ("tail: the page count", in_tail(3), refused(DAMAGED)),
    ("tail: a patch value", in_tail(11), refused(DAMAGED)),
    ("seal: the storage name", seal_field(17), refused(DAMAGED)),
    ("seal: the archive's digest", seal_field(9), refused(DAMAGED)),
    ("seal: the image's digest", seal_field(5), refused(DAMAGED)),
    ("seal: its mark", seal_field(1), refused(OTHER_BUILD)),
    ("one byte short", lambda d: d[:-1], refused(OTHER_BUILD)),
    ("one byte more", lambda d: d + b"\0", refused(OTHER_BUILD)),
    ("the earlier format: no seal", lambda d: obj.unseal(d)[0], refused(OTHER_BUILD)),
    ("compiled and never bound", resealed(name=b"", archive=0), refused(OTHER_BUILD)),
    ("bound to another archive", resealed(archive=12345), refused(OTHER_BUILD)),
]


def other_suite(hello, path):
    """Hello's archive as another suite, "Other", of the same class names, whose code says "Other from"."""
    with zipfile.ZipFile(hello) as zin, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "hello/HelloMIDlet.class":
                assert b"Hello from " in data
                data = data.replace(b"Hello from ", b"Other from ")
            elif item.filename == "META-INF/MANIFEST.MF":
                data = data.replace(b"MIDlet-Name: Hello", b"MIDlet-Name: Other")
            zout.writestr(item, data)


def installed(args):
    """A device root with Hello installed as s1_ and Other as s2_."""
    dev = Device(args)
    dev.put_suite(args.hello)
    other_suite(args.hello, os.path.join(dev.inbox, "other.jar"))
    dev.put("other.jad", descriptor(os.path.getsize(os.path.join(dev.inbox, "other.jar")), name="Other",
                                    jar_url="other.jar"))
    for jad in ("hello.jad", "other.jad"):
        out, status, log = dev.run("-install", "/inbox/" + jad, "-force")
        check("-install " + jad, status, 3, log)
    return dev


def damages(args):
    dev = installed(args)
    path = os.path.join(dev.base, "s1_.obj")
    with open(path, "rb") as f:
        pristine = f.read()
    result, log = run(dev)
    check("-run 1 of the pristine stored image", result, PRISTINE, log)
    for what, change, expected in DAMAGES:
        with open(path, "wb") as f:
            f.write(change(pristine))
        result, log = run(dev)
        check("-run 1, stored image damaged: " + what, result, expected, log)
    with open(path, "wb") as f:
        f.write(pristine)

    # The archive the image was installed beside, changed by one byte.
    jah = os.path.join(dev.base, "s1_.jah")
    with open(jah, "rb") as f:
        archive = f.read()
    with open(jah, "wb") as f:
        f.write(flip(len(archive) // 2)(archive))
    result, log = run(dev)
    check("-run 1, its archive changed by one byte", result, refused(OTHER_BUILD), log)
    with open(jah, "wb") as f:
        f.write(archive)

    # Another suite's files of the same class names in Hello's place: its code never runs as Hello.
    for what, suffixes in (("image", (".obj",)), ("image and archive", (".obj", ".jah"))):
        for suffix in suffixes:
            shutil.copy(os.path.join(dev.base, "s2_" + suffix), os.path.join(dev.base, "s1_" + suffix))
        result, log = run(dev)
        check("-run 1 with Other's %s in its place" % what, result, refused(OTHER_BUILD), log)
    with open(path, "wb") as f:
        f.write(pristine)
    with open(jah, "wb") as f:
        f.write(archive)
    result, log = run(dev)
    check("-run 1 with its own files back", result, PRISTINE, log)
    dev.close()


def no_image(args):
    """Nothing, a folder, a FIFO (no writer: opening it must not wait) or a device where the image
    should be: refused at once, never "compilation failed: 0", and -list says so."""
    dev = installed(args)
    path = os.path.join(dev.base, "s1_.obj")
    out, status, log = dev.run("-list")
    commands = [line for line in out if line.startswith("  Commands: ") or line.startswith("  Cannot run: ")]
    check("-list of runnable suites", commands, ["  Commands: -run 1, -remove 1, -rename 1 NAME",
                                                 "  Commands: -run 2, -remove 2, -rename 2 NAME"], log)
    for what, place in (("missing", lambda: None), ("a folder", lambda: os.mkdir(path)),
                        ("a FIFO", lambda: os.mkfifo(path)), ("a device", lambda: os.symlink("/dev/zero", path))):
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)
        place()
        result, log = run(dev, timeout=120)
        check("-run 1, its stored image " + what, (result, any("compilation failed" in line for line in log)),
              (refused(DAMAGED), False), log)
        out, status, log = dev.run("-list")
        commands = [line for line in out if line.startswith("  Commands: ") or line.startswith("  Cannot run: ")]
        check("-list, its stored image " + what, (commands, status), ([
            "  Commands: -remove 1, -rename 1 NAME", "  Cannot run: " + DAMAGED,
            "  Commands: -run 2, -remove 2, -rename 2 NAME"], 3), log)
    dev.close()


def main():
    return run_parts((damages, no_image))


if __name__ == "__main__":
    sys.exit(main())
