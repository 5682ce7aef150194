#!/usr/bin/env python3
"""A lasting answer of an installed suite: an untrusted suite (placed by a fixture) opens http, the
question is answered "no", then "never" (never.input); the connection is refused, the answer is
saved with the suite's record (the Network access group and its eight permissions 'N'), and the
next start is refused without a question. The settings screen of the suite is opened from the
manager afterwards and kept as settings.png in the work folder, next to the question's screens.

usage: saved_check.py --mivo MIVO [--emulator QEMU] --jar JAR [--work DIR]"""
import argparse
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import installed_suite  # noqa: E402

# The eight NetAccess permissions (indexes 2, 3, 4, 5, 17, 19, 20, 21) and the group (4) never.
PERMISSIONS = "DDNNNNDDDDDDDDDDDNDNNND"
GROUPS = "DDDDNDD"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mivo", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--jar", required=True)
    ap.add_argument("--work", default=os.getcwd())
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    root = tempfile.mkdtemp(prefix="mivo-saved-")
    try:
        base = installed_suite.place(root, a.jar, "NetOnce", "mivotest.NetOnce")
        idle = os.path.join(root, "idle.input")
        with open(idle, "w") as f:
            f.write("until idle\n")
        settings = os.path.join(root, "settings.input")
        with open(settings, "w") as f:
            # The suite's row, its menu, the first sub-menu's permissions command, the form.
            f.write("until idle\nkey F2\nkey ACTION\n" + "key DOWN\n" * 5 + "key ACTION\nuntil idle\nsave settings.png\n")

        def run(args, script):
            return installed_suite.run(a.mivo, a.emulator, root, args, script, a.work)

        def record():
            with open(os.path.join(base, "selector.utf"), "rb") as f:
                text = f.read()[2:].decode("utf-8").replace(installed_suite.SEP, ",")
            found = [re.search(r"(?:^|,)%s=(\w+)" % key, text) for key in ("permissions", "fg_permissions")]
            return tuple(m.group(1) if m else None for m in found)

        actual, log = run(["-run", "1"], os.path.join(HERE, "never.input"))
        actual.append("record %s / %s" % record())
        again, log2 = run(["-run", "1"], idle)
        actual += again
        _, log3 = run([], settings)
        expected = ["http: SecurityException Operation not permitted", "exit status: 3",
                    "record %s / %s" % (PERMISSIONS, GROUPS),
                    "http: SecurityException Operation not permitted", "exit status: 3"]
        shown = os.path.exists(os.path.join(a.work, "never-question.png")) and \
            os.path.exists(os.path.join(a.work, "settings.png"))
        if actual != expected or not shown:
            print("expected:\n  " + "\n  ".join(expected) + "\nactual:\n  " + "\n  ".join(actual))
            print("screens kept: %s" % shown)
            print("--- log ---\n" + "\n".join(log + log2 + log3))
            return 1
        print("ok")
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
