#!/usr/bin/env python3
"""The default image's developer modes refuse what they cannot run with one clear line on standard
error (standard output keeps the program's own console) and a status that neither succeeds nor
restarts the VM (4). A main class without main(String[]) is
found only when the launcher calls it: the call throws java.lang.Error naming the method. A
zip bomb's class entry (its directory declaring far more than its data can inflate to) is named
with why, not as the compiler's "not found".

usage: launcher_errors.py EMULATOR MIVO JAR    (JAR: a suite whose main class is failed.Main)
"""
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "vm_output_check", os.path.join(HERE, "..", "..", "..", "scripts", "vm-output-check.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

# The suite's classes that fail verification, each with its warning at every start.
WARNINGS = ["ZUVU Warning: verify failed.Bad: verify error 4 in failed.Bad",
            "ZUVU Warning: verify failed.Cases: verify error 41 in failed.Cases",
            "ZUVU Warning: verify failed.Subroutines: verify error 26 in failed.Subroutines"]
USAGE = ("mivo: usage: -jar JAR MAIN [ARGS...] | -compile JAR OBJ MAIN | -load JAR OBJ MAIN [ARGS...]"
         " | -midlet JAR CLASS")


def bomb_jar(jar):
    """A copy of the JAR with a class entry of 8 MB of zeros beside the rest (made once)."""
    bomb = jar + ".bomb8m.jar"
    if not os.path.exists(bomb):
        shutil.copy(jar, bomb + ".part")
        with zipfile.ZipFile(bomb + ".part", "a", zipfile.ZIP_DEFLATED) as z:
            z.writestr("failed/Bomb.class", b"\0" * (8 << 20))
        os.replace(bomb + ".part", bomb)
    return bomb


def bomb(jar, entry, declared=200 << 20, suffix=".bomb.jar"):
    """A copy of jar with a class entry of 1000 deflated zero bytes whose directory declares
    `declared` bytes; answers its path and the line that names it."""
    path = jar + suffix
    with zipfile.ZipFile(jar) as old, zipfile.ZipFile(path, "w") as new:
        for info in old.infolist():
            new.writestr(info, old.read(info.filename))
        new.writestr(entry, b"\0" * 1000, zipfile.ZIP_DEFLATED)
        compressed = new.getinfo(entry).compress_size
    data = bytearray(open(path, "rb").read())
    at = data.find(b"PK\x01\x02")
    while data[at + 46:at + 46 + struct.unpack_from("<H", data, at + 28)[0]] != entry.encode():
        at = data.find(b"PK\x01\x02", at + 4)
    struct.pack_into("<I", data, at + 24, declared)  # the central directory's uncompressed size
    open(path, "wb").write(data)
    return path, ("mivo: %s: cannot compile: the archive is damaged: %s: its directory declares %d bytes, more "
                  "than its %d bytes of data can inflate to" % (path, entry, declared, compressed))


def cases(jar):
    bombed, bomb_line = bomb(jar, "failed/Bomb.class")
    # The line names the damaged entry whole, however long its name.
    long_bombed, long_bomb_line = bomb(jar, "failed/" + "Long" * 100 + ".class", suffix=".longbomb.jar")
    missing = jar + ".missing"
    obj = jar + ".missing.obj"  # never made: the compile fails first
    return [
        # (what, arguments, console lines ("..." any run of lines), standard error's "mivo: "
        # lines[, status when not 4])
        ("no such JAR", ["-jar", missing, "failed.Main"], [],
         ["mivo: %s: cannot compile: java.io.IOException: %s" % (missing, missing)]),
        ("no such JAR to compile", ["-compile", missing, obj, "failed.Main"], [],
         ["mivo: %s: cannot compile: java.io.IOException: %s" % (missing, missing)]),
        ("no such main class", ["-jar", jar, "failed.Nope"], WARNINGS, ["mivo: class failed.Nope not found"]),
        ("a zip bomb's class", ["-jar", bombed, "failed.Main"], [], [bomb_line]),
        ("a zip bomb's class, to compile", ["-compile", bombed, obj, "failed.Main"], [], [bomb_line]),
        ("a zip bomb's class of a long name", ["-jar", long_bombed, "failed.Main"], [], [long_bomb_line]),
        ("the main class failed", ["-jar", jar, "failed.Bad"], WARNINGS, ["mivo: class failed.Bad not found"]),
        ("not a class name", ["-jar", jar, "failed/Main"], [], ["mivo: not a class name: failed/Main"]),
        ("no such stored image", ["-load", jar, obj, "failed.Main"], [], ["mivo: %s: no such stored image" % obj]),
        ("not a stored image", ["-load", jar, jar, "failed.Main"], [],
         ["mivo: %s: not a stored image of this VM" % jar]),
        ("a mode without its arguments", ["-jar", jar], [], [USAGE]),
        ("a stored image without its main class", ["-load", jar, obj], [], [USAGE]),
        # 8 MB of zeros deflate to 8 KB: the class is refused before it is inflated, naming it.
        ("a class that inflates past any class", ["-jar", bomb_jar(jar), "failed.Main"], [],
         ["mivo: %s: cannot compile: failed.Bomb cannot be read: it inflates to 8388608 "
          "bytes, more than the 4194304 a class file may have" % bomb_jar(jar)]),
        # The program's own failure is its output: its trace stays on the console.
        ("a main class without main", ["-jar", jar, "failed.Good"],
         WARNINGS + ["java.lang.Error: method not found: failed.Good.main([Ljava.lang.String;)V"
          " (used in failed.mivo$Launch.run)", "...", "\tat com.mivo.ams.Main.main", "..."], []),
    ]


def run(command, timeout):
    """The console lines of standard output, the "mivo: " lines of standard error, both
    streams whole and the status; a fresh device root for each run."""
    with tempfile.TemporaryDirectory(prefix="mivo-device-") as root:
        proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                              env=dict(os.environ, MIVO_DEVICE_ROOT=root))
    out = proc.stdout.decode("utf-8", "replace").splitlines()
    err = proc.stderr.decode("utf-8", "replace").splitlines()
    console = [line[len(check.CONSOLE_PREFIX):] for line in out if line.startswith(check.CONSOLE_PREFIX)]
    return console, [line for line in err if line.startswith("mivo: ")], out + err, proc.returncode


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    emulator, mivo, jar = sys.argv[1:]
    failures = 0
    for case in cases(jar):
        what, args, expected, said = case[:4]
        wanted = case[4] if len(case) > 4 else 4
        command = ([emulator] if emulator else []) + [mivo] + args
        console, err, log, status = run(command, 100)
        if not check.matches(expected, console) or err != said or status != wanted:
            failures += 1
            print("FAIL %s: status %d, console %r, stderr %r, expected %r and %r" % (what, status, console, err,
                                                                                    expected, said))
            print("\n".join(log))
    print("%d of %d cases failed" % (failures, len(cases(jar))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
